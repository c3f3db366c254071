#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project on Debian 13 (trixie), from a Debian 12 machine. mmdebstrap makes two Debian 13 roots
# from the mirror this machine's apt uses: one with what the build needs, one bare. Each is kept as
# a tarball in the cache folder and made again when its package list changes or it is a week old.
# In a copy of the first, the tracked files (as scripts/deb.sh takes them) are built with the
# distribution's own GCC 14 and libraries, warnings as errors; the unit and headless tests run (the
# window tests, which want an X server, are left out); and its own .deb is built, into
# build/debian13/. Then that package and the Debian 12 one (scripts/deb.sh makes it, unless
# BUMBA_DEBIAN12_DEB names one already made of the same tree) are each installed with apt into a
# fresh copy of the bare root, where the installed game must tell its version and the installed
# tool draw the main menu exactly (its pixels those of tests/screens/expected/ru/menu.png).
#   JOBS                   parallel jobs (default: every core)
#   BUMBA_DEBIAN13_CACHE   the cache folder (default $XDG_CACHE_HOME/bumbarabanovka/debian13, else
#                          ~/.cache/bumbarabanovka/debian13)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
version=$(bash scripts/version.sh)
started=$SECONDS
say() { echo "debian13.sh: $* (at $((SECONDS - started)) s)" >&2; }
[[ $(id -u) -eq 0 ]] || { echo "debian13.sh: needs root (chroot, mounts)" >&2; exit 1; }
bash scripts/install-deps.sh --debian13

xdg_cache=${XDG_CACHE_HOME:-}
[[ $xdg_cache == /* ]] || xdg_cache=$HOME/.cache
cache=$(realpath -m "${BUMBA_DEBIAN13_CACHE:-$xdg_cache/bumbarabanovka/debian13}")
# The mirror of this machine's own Debian sources.
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
mirror=${mirror:-http://deb.debian.org/debian}
work=$root/build/debian13
mkdir -p "$cache" "$work"

# The tarball of a root with PACKAGES (comma-separated; none: a bare one), made when missing or stale.
root_tarball() {  # NAME PACKAGES
  local key tarball
  key=$(printf '%s\n' "$mirror" "$2" | sha256sum | cut -c1-16)
  tarball=$cache/$1-$key.tar
  if [[ ! -f $tarball ]] || [[ -n $(find "$tarball" -mtime +7) ]]; then
    say "mmdebstrap: Debian 13, $1 root, from $mirror (log: $work/$1-root.log)"
    local partial
    partial=$(mktemp "$cache/.$1.XXXXXX.tar")
    mmdebstrap --variant=apt --components=main ${2:+--include="$2"} trixie "$partial" "$mirror" \
      >"$work/$1-root.log" 2>&1 || { tail -20 "$work/$1-root.log" >&2; rm -f "$partial"; exit 1; }
    mv "$partial" "$tarball"
    find "$cache" -maxdepth 1 -name "$1-*.tar" -not -name "$(basename "$tarball")" -delete
  fi
  echo "$tarball"
}

# A fresh copy of the root TARBALL in FOLDER.
unpack() {  # TARBALL FOLDER
  rm -rf "$2" && mkdir -p "$2"
  tar -x -C "$2" -f "$1"
  cp /etc/resolv.conf "$2/etc/resolv.conf"
}

# Runs the shell COMMAND as root inside the root FOLDER, with /proc and /dev mounted for it alone.
inside() {  # FOLDER COMMAND
  # shellcheck disable=SC2016  # expanded by the inner shell
  unshare --mount --fork bash -c '
    set -e
    mount --make-rprivate /
    mount -t proc proc "$1/proc"
    mount --rbind /dev "$1/dev"
    exec chroot "$1" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:/usr/games HOME=/root \
      LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$2"' inside "$1" "$2"
}

# The package's Build-Depends, and what the tests and a plain CMake build want beside them.
build_packages=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
  on && /^[^ \t]/ { on = 0 } on { print }' debian/control | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' |
  grep . | sed 's/^debhelper-compat$/debhelper/' | paste -sd,)
build_packages+=,build-essential,dpkg-dev,ninja-build,g++,pkgconf,zlib1g-dev,libgtest-dev,nlohmann-json3-dev,python3
build_root=$(root_tarball build "$build_packages")
bare_root=$(root_tarball bare "")

say "building with Debian 13's compiler and libraries, and its unit and headless tests (log: $work/build.log)"
tree=$work/build-root
unpack "$build_root" "$tree"
bash scripts/tracked_files.sh "$tree/src"
inside "$tree" "g++ --version | head -1
  cd /src
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WERROR=ON
  cmake --build build -j $jobs
  ctest --test-dir build -j $jobs -E '^sdl_' --output-on-failure --no-tests=error" >"$work/build.log" 2>&1 ||
  { tail -60 "$work/build.log" >&2; say "the build or its tests failed on Debian 13"; exit 1; }
grep -E '^g\+\+|tests passed' "$work/build.log" >&2

say "Debian 13's own package (log: $work/deb.log)"
bash scripts/tracked_files.sh "$tree/pkg/bumbarabanovka-$version"
inside "$tree" "cd /pkg/bumbarabanovka-$version && DEB_BUILD_OPTIONS=parallel=$jobs dpkg-buildpackage -us -uc -b" \
  >"$work/deb.log" 2>&1 || { tail -40 "$work/deb.log" >&2; exit 1; }
deb=bumbarabanovka_${version}_amd64.deb
cp "$tree/pkg/$deb" "$work/debian13-$deb"
rm -rf "$tree"

debian12=${BUMBA_DEBIAN12_DEB:-}
if [[ -z $debian12 ]]; then
  say "the Debian 12 package (scripts/deb.sh)"
  bash scripts/deb.sh
  debian12=dist/$deb
fi
for package in "$work/debian13-$deb" "$debian12"; do
  say "installing $(basename "$package") in a bare Debian 13"
  clean=$work/clean-root
  unpack "$bare_root" "$clean"
  cp "$package" "$clean/tmp/$deb"
  mkdir -p "$clean/tmp/shots"
  inside "$clean" "apt-get update -qq && apt-get install -y -qq --no-install-recommends /tmp/$deb >/dev/null
    bumbarabanovka --version
    bumbarabanovka-headless run --shots /tmp/shots --state /dev/null shot:menu" >"$work/install.log" 2>&1 ||
    { tail -30 "$work/install.log" >&2; say "$(basename "$package") does not install or run on Debian 13"; exit 1; }
  grep -qx "bumbarabanovka $version" "$work/install.log" ||
    { cat "$work/install.log" >&2; say "the installed game does not tell its version"; exit 1; }
  python3 - "$clean/tmp/shots/menu.png" tests/screens/expected/ru/menu.png <<'PY' || exit 1
import sys
sys.path.insert(0, "tests/support")
from x_game import read_png_rgb
drawn, expected = (read_png_rgb(path) for path in sys.argv[1:3])
if drawn != expected:
    sys.exit("debian13.sh: the installed tool's main menu is not the expected picture")
PY
  rm -rf "$clean"
  say "$(basename "$package"): installed on Debian 13, its tool draws the main menu exactly"
done
say "done"
