#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Replays every battle of battles/ with the headless tool and writes what it shows and plays into
# expected/: the final screenshot, the tone log and the state report. Look at every changed PNG
# before committing it.
#   tests/regression/update.sh [PATH-TO-bumbarabanovka-headless]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="${1:-$here/../../build/h5/bumbarabanovka-headless}"
[[ -x "$tool" ]] || { echo "no headless tool at $tool (give its path)" >&2; exit 2; }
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
