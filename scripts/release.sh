#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything a player downloads into dist/, at the version CMakeLists.txt states:
#   bumbarabanovka_VERSION_amd64.deb     the Debian package (scripts/deb.sh: lintian and its checks)
#   bumbarabanovka-VERSION-win64.zip     the Windows game and tool, portable (scripts/windows.sh)
#   bumbarabanovka-VERSION-win64-setup.exe  the same, as an installer for the current user
#   bumbarabanovka-VERSION-web.zip       the page as a static site, for any web server (installable,
#                                        offline after one visit when served over HTTPS)
#   bumbarabanovka-VERSION-web.html      the page as one file that plays from file:// (checked so in
#                                        headless Chromium)
#   SHA256SUMS                           their checksums (sha256sum -c SHA256SUMS)
# Installs what is missing first. Refuses a version that NEWS.md has no entry for. Every file carries
# the commit's time (SOURCE_DATE_EPOCH), so one commit gives the same files, bit for bit, on any
# machine set up by scripts/install-deps.sh; `scripts/release.sh --check` shows it
# (scripts/release_check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
[[ ${1:-} == --check ]] && exec bash scripts/release_check.sh
[[ $# -eq 0 ]] || { echo "usage: scripts/release.sh [--check]" >&2; exit 2; }
root=$PWD
version=$(bash scripts/version.sh)
if ! grep -qx "## ${version//./\\.} (.*)" NEWS.md; then
  echo "release.sh: NEWS.md has no entry for $version (a line '## $version (YYYY-MM-DD)'): add one" >&2
  exit 1
fi
SOURCE_DATE_EPOCH=$(bash scripts/version.sh --epoch)
export SOURCE_DATE_EPOCH
export LC_ALL=C.UTF-8
started=$SECONDS
say() { echo "release.sh: $* (at $((SECONDS - started)) s)" >&2; }
bash scripts/install-deps.sh --test  # every build below, and Chromium for the one-file page's check
rm -rf dist && mkdir -p dist

say "the Debian package"
bash scripts/deb.sh

say "the Windows zip and installer"
bash scripts/windows.sh

say "the page"
web=$root/build/release-web
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WEB_SINGLE_FILE=ON >/dev/null
cmake --build "$web" --target bumbarabanovka bumbarabanovka-single >/dev/null
site=bumbarabanovka-$version-web
stage=$web/release/$site
rm -rf "$web/release" && mkdir -p "$stage"
cp -r "$web/web/." "$stage/"  # the page, its script and WebAssembly, manifest, service worker, icons
cp LICENSE "$stage/LICENSE.txt"
python3 scripts/one_file_page.py "$web/web-single" "dist/$site.html"
touch -d "@$(bash scripts/version.sh --epoch)" "dist/$site.html"
bash scripts/pack_zip.sh "$web/release" "$site" "dist/$site.zip"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/one_file_test.mjs --page "dist/$site.html"

say "the checksums"
(cd dist && sha256sum -- *.deb *.exe *.zip *.html >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
ls -l dist >&2
say "done"
