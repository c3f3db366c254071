#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the game needs (--play) or the game and its tests need (--test).
# Runs apt-get as root, or through sudo, and says what it installs.
set -euo pipefail
build=(cmake ninja-build g++ libsdl2-dev libpng-dev)
test=(nlohmann-json3-dev libgtest-dev libbenchmark-dev clang-format clang-tidy xvfb xauth xdotool x11-apps python3 clang
  libclang-rt-14-dev)
packages=("${build[@]}")
[[ "${1:-}" == "--test" ]] && packages+=("${test[@]}")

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
