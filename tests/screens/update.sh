#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays tour.script with the headless tool in each language and writes its pictures into
# expected/LANG/. Builds the tool first (in a build folder of its own unless given one; a new
# folder is configured). Look at every changed PNG before committing it.
#   tests/screens/update.sh [BUILD-FOLDER]     (default: build-regression/ at the top)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
build="${1:-$top/build-regression}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DBUMBA_WITH_SDL=OFF >/dev/null
fi
cmake --build "$build" --target bumbarabanovka-headless >/dev/null
for lang in ru en; do
  rm -rf "$here/expected/$lang"
  mkdir -p "$here/expected/$lang"
  "$build/bumbarabanovka-headless" run --lang "$lang" --shots "$here/expected/$lang" "@$here/tour.script" >/dev/null
  echo "$lang: $(ls "$here/expected/$lang" | wc -l) pictures"
done
