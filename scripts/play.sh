#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the game in Release and starts it (arguments go to the game).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --play
echo "building the game in Release (build/release)" >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target bumbarabanovka
exec build/release/src/platform/sdl/bumbarabanovka "$@"
