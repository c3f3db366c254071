#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the game needs (--play), the web page needs (--web), the Windows
# build needs (--windows), the Debian package needs (--deb), the game, the page, both packages
# and all their tests need (--test), or that and the reproducibility check of a release
# (--release: scripts/release.sh --check), or what scripts/debian13.sh needs (--debian13). For the
# page (--web, --test) it also installs the npm package its build takes, pinned by
# src/platform/web/build-tools/package-lock.json.
# Runs apt-get as root, or through sudo, and says what it installs. The Windows build takes SDL2,
# libpng and giflib from Debian's source packages: --windows (and --test) add a deb-src twin of the
# system's Debian sources (same suites, same Signed-By) when there is none.
set -euo pipefail
build=(cmake ninja-build g++ libsdl2-dev libpng-dev libgif-dev zlib1g-dev libvpx-dev libopus-dev)
test=(nlohmann-json3-dev libgtest-dev libbenchmark-dev clang-format clang-tidy xvfb xauth xdotool x11-apps python3 clang
  libclang-rt-14-dev x11-utils evilwm appstream desktop-file-utils ffmpeg time)
web=(cmake ninja-build emscripten binaryen python3)
command -v npm >/dev/null || web+=(npm)  # a node that brings its own npm needs no package
windows=(cmake ninja-build g++ libpng-dev libgif-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
  nlohmann-json3-dev dpkg-dev zip wine wine64 nsis)
deb=(cmake ninja-build g++ libsdl2-dev libpng-dev libgif-dev libvpx-dev libopus-dev libx11-dev debhelper dpkg-dev lintian devscripts)
# A release built twice and compared: diffoscope names a difference, reprotest varies a build.
release=(diffoscope-minimal reprotest faketime)
debian13=(mmdebstrap python3)
# The page's browser tests: Chromium and Firefox (npm brings their pinned drivers).
browser=(chromium firefox-esr)
case "${1:-}" in
  --web) packages=("${web[@]}") ;;
  --windows) packages=("${windows[@]}") ;;
  --deb) packages=("${deb[@]}") ;;
  --debian13) packages=("${debian13[@]}") ;;
  --test | --release)
    packages=("${build[@]}" "${test[@]}" "${web[@]}" "${browser[@]}" "${windows[@]}" "${deb[@]}")
    [[ $1 == --release ]] && packages+=("${release[@]}")
    ;;
  *) packages=("${build[@]}") ;;
esac

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

# A deb-src twin of every deb stanza of the Debian sources, unless deb-src is already there.
add_source_packages() {
  local list=/etc/apt/sources.list.d/debian.sources
  local twin=/etc/apt/sources.list.d/bumbarabanovka-deb-src.sources
  grep -rqs -e '^Types:.*deb-src' -e '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  [[ -f $list ]] || { echo "install-deps.sh: no $list to take deb-src sources from" >&2; return 1; }
  echo "adding $twin (deb-src of $list)" >&2
  sed 's/^Types: deb$/Types: deb-src/' "$list" | "${sudo[@]}" tee "$twin" >/dev/null
  "${sudo[@]}" apt-get update -qq
}
case "${1:-}" in
  --windows | --test | --release) add_source_packages ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The optimizer the page's JavaScript is written with, as its lock file pins it.
case "${1:-}" in
  --web | --test | --release)
    (cd "$(dirname "$0")/../src/platform/web/build-tools" && npm ci --no-audit --no-fund --loglevel=error) ;;
esac
