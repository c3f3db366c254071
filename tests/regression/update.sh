#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Replays every battle of battles/ with the headless tool and writes what it shows and plays into
# expected/: the final screenshot, the tone log and the state report. Builds the tool first (in a
# build folder of its own unless given one; a new folder is configured). Look at every changed PNG
# before committing it.
#   tests/regression/update.sh [BUILD-FOLDER]     (default: build-regression/ at the top)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
build="${1:-$top/build-regression}"
tool="$(bash "$top/scripts/headless_tool.sh" "$build")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for script in "$here"/battles/*.script; do
  name="$(basename "$script" .script)"
  mkdir "$work/$name"
  "$tool" run --shots "$work/$name" --tones "$work/$name/tones" --state "$work/$name/state.json" "@$script"
  cp "$work/$name/final.png" "$here/expected/$name.png"
  cp "$work/$name/tones" "$here/expected/$name.tones"
  cp "$work/$name/state.json" "$here/expected/$name.json"
  echo "$name"
done
