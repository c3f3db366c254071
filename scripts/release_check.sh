#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `scripts/release.sh --check`: shows that a release is what the commit makes, whoever makes it,
# wherever and in whatever order the builds run. On the commit checked out (HEAD: edits not
# committed are not in it):
#   1. a clone in one scratch folder runs the builds in the orders that once broke a release: the
#      Windows build as the tests run it, then a packager's dpkg-buildpackage -us -uc -b in the tree
#      (which must leave git status as clean as it found it), then scripts/release.sh, twice;
#   2. a clone in another scratch folder, of another depth, later, in another time zone and locale,
#      under umask 077, with fewer parallel jobs and a Windows library cache of its own, runs
#      scripts/release.sh once;
#   3. each dist/ passes sha256sum -c, and the three hold the same files byte for byte; where two
#      differ, diffoscope names the first difference;
#   4. reprotest builds the Debian package twice more from the commit's files, varying what it can
#      vary here (build path, environment, time, time zone, locale, umask, home, CPUs, ASLR, kernel
#      name) and compares the packages.
# The scratch folders are removed after a pass and kept after a failure, to look into.
#   JOBS                      parallel jobs (default: every core)
#   BUMBA_CHECK_DIR           where the scratch folders go (default: a new folder under /tmp)
#   BUMBA_CHECK_REPROTEST=0   leaves out reprotest
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
started=$SECONDS
say() { echo "release check: $* (at $((SECONDS - started)) s)" >&2; }
bash scripts/install-deps.sh --release

commit=$(git rev-parse HEAD)
[[ -z $(git status --porcelain --untracked-files=no) ]] ||
  say "note: edits not committed are not checked, only the commit ${commit:0:12}"
scratch=${BUMBA_CHECK_DIR:-$(mktemp -d /tmp/bumbarabanovka-check.XXXXXX)}
mkdir -p "$scratch"
first=$scratch/one/bumbarabanovka
second=$scratch/second/place/deeper/bb
for clone in "$first" "$second"; do
  git clone -q --no-local "$root" "$clone"
  git -C "$clone" -c advice.detachedHead=false checkout -q "$commit"
done

# Runs a release in CLONE with its log in LOG and keeps its dist/ as KEEP; then sha256sum -c.
release() {  # CLONE LOG KEEP
  say "scripts/release.sh in $1 (log: $2)"
  (cd "$1" && bash scripts/release.sh) >"$2" 2>&1 || { tail -40 "$2" >&2; say "the release failed"; exit 1; }
  (cd "$1/dist" && sha256sum --quiet -c SHA256SUMS) || { say "$1/dist: SHA256SUMS does not hold"; exit 1; }
  cp -r "$1/dist" "$3"
}

say "the Windows build, as the tests run it, in $first"
(cd "$first" && bash scripts/windows.sh) >"$scratch/one-windows.log" 2>&1 ||
  { tail -40 "$scratch/one-windows.log" >&2; exit 1; }
say "a packager's dpkg-buildpackage -us -uc -b in the tree"
(cd "$first" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) >"$scratch/one-dpkg.log" 2>&1 ||
  { tail -40 "$scratch/one-dpkg.log" >&2; exit 1; }
left=$(git -C "$first" status --porcelain)
[[ -z $left ]] || { printf '%s\n' "$left" >&2; say "dpkg-buildpackage left these in the tree"; exit 1; }
release "$first" "$scratch/one-release-1.log" "$scratch/dist-1"
release "$first" "$scratch/one-release-2.log" "$scratch/dist-2"
(
  umask 077
  export TZ=Pacific/Kiritimati LANG=C.UTF-8 JOBS=$((jobs > 2 ? jobs / 2 : 1))
  export BUMBA_WINDOWS_CACHE=$scratch/second/windows-cache
  release "$second" "$scratch/second-release.log" "$scratch/dist-3"
)

say "comparing the three dist/ folders"
differ=0
for other in dist-2 dist-3; do
  if ! diff <(cd "$scratch/dist-1" && ls -A) <(cd "$scratch/$other" && ls -A) >&2; then
    say "dist-1 and $other hold other files"
    differ=1
    continue
  fi
  for file in "$scratch/dist-1"/*; do
    name=$(basename "$file")
    cmp -s "$file" "$scratch/$other/$name" && continue
    say "$name differs between dist-1 and $other; diffoscope's first lines:"
    diffoscope --no-progress --text - "$file" "$scratch/$other/$name" 2>&1 | head -60 >&2 || true
    differ=1
  done
done
[[ $differ -eq 0 ]] || { say "not reproducible (kept: $scratch)"; exit 1; }
say "all $(find "$scratch/dist-1" -type f | wc -l) files the same: $(cd "$scratch/dist-1" && sha256sum SHA256SUMS)"

if [[ ${BUMBA_CHECK_REPROTEST:-1} != 0 ]]; then
  # The commit's files, as scripts/deb.sh builds them; user and group, host and domain name and the
  # order of files in a folder need a virtual server or FUSE, and stay as they are.
  version=$(bash scripts/version.sh)
  source=$scratch/reprotest/bumbarabanovka-$version
  mkdir -p "$source"
  git archive --format=tar "$commit" | tar -x -C "$source"
  say "reprotest of the Debian package (log: $scratch/reprotest.log)"
  (cd "$scratch/reprotest" &&
    DEB_BUILD_OPTIONS="parallel=$jobs" reprotest --vary=-user_group,-domain_host,-fileordering \
      --min-cpus="$jobs" "bumbarabanovka-$version" '../*.deb' -- null) >"$scratch/reprotest.log" 2>&1 ||
    { tail -60 "$scratch/reprotest.log" >&2; say "reprotest found the package not reproducible"; exit 1; }
fi
say "passed"
rm -rf "$scratch"
