#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the headless tool in BUILD-FOLDER (a new folder is configured for the tool alone, without
# the window or the tests) and prints its path: the tool the scripts that record expected pictures
# and reports run.
#   scripts/headless_tool.sh BUILD-FOLDER
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DBUMBA_WITH_SDL=OFF >/dev/null
fi
cmake --build "$build" --target bumbarabanovka-headless >/dev/null
echo "$build/bumbarabanovka-headless"
