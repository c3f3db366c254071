#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package (dpkg-buildpackage -us -uc -b on a copy of the tracked files, as they
# stand in the checkout, so nothing another build left in the tree reaches the package and nothing
# lands beside the checkout), checks it with lintian (any error or warning fails) and with
# tests/package/check_deb.sh (installed in a scratch root, it has what cmake --install installs and
# its tool draws the main menu exactly), and leaves dist/bumbarabanovka_VERSION_amd64.deb.
#   JOBS  parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
version=$(bash scripts/version.sh)
bash scripts/install-deps.sh --deb

changelog_version=$(dpkg-parsechangelog -l debian/changelog -S Version)
if [[ $changelog_version != "$version" ]]; then
  echo "deb.sh: debian/changelog is at $changelog_version, the project at $version: add an entry" >&2
  exit 1
fi

work=$root/build/deb
tree=$work/bumbarabanovka-$version
rm -rf "$work" && mkdir -p "$tree" dist
bash scripts/tracked_files.sh "$tree"
echo "deb.sh: dpkg-buildpackage (log: $work/build.log)" >&2
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 1; }
deb=bumbarabanovka_${version}_$(dpkg --print-architecture).deb
cp "$work/$deb" dist/

echo "deb.sh: lintian" >&2
lintian --fail-on error,warning --display-info "dist/$deb"

echo "deb.sh: the package against cmake --install" >&2
bash tests/package/check_deb.sh "dist/$deb" "$work/cmake"
echo "deb.sh: made dist/$deb ($(stat -c %s "dist/$deb") bytes)" >&2
