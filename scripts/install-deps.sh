#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the game needs (--play), the web page needs (--web) or the game, the
# page and all their tests need (--test).
# Runs apt-get as root, or through sudo, and says what it installs.
set -euo pipefail
build=(cmake ninja-build g++ libsdl2-dev libpng-dev libgif-dev)
test=(nlohmann-json3-dev libgtest-dev libbenchmark-dev clang-format clang-tidy xvfb xauth xdotool x11-apps python3 clang
  libclang-rt-14-dev x11-utils evilwm appstream desktop-file-utils)
web=(cmake ninja-build emscripten python3)
# The page's browser tests: Chromium, and npm for their pinned packages (a node that brings its
# own npm needs no package).
browser=(chromium)
command -v npm >/dev/null || browser+=(npm)
case "${1:-}" in
  --web) packages=("${web[@]}") ;;
  --test) packages=("${build[@]}" "${test[@]}" "${web[@]}" "${browser[@]}") ;;
  *) packages=("${build[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
