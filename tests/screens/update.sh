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
tool="$(bash "$top/scripts/headless_tool.sh" "$build")"
for lang in ru en; do
  rm -rf "$here/expected/$lang"
  mkdir -p "$here/expected/$lang"
  "$tool" run --lang "$lang" --shots "$here/expected/$lang" "@$here/tour.script" >/dev/null
  echo "$lang: $(ls "$here/expected/$lang" | wc -l) pictures"
done
