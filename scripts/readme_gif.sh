#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes docs/one-shot.gif, the README's moving picture: docs/one-shot.script played by the headless
# tool, every picture for as long as the game showed it, 640 x 480 (rows stretched to 4:3 as the
# window shows them), at least 2 hundredths a frame (browsers slow shorter frames down). Builds the
# tool if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/readme/bumbarabanovka-headless
if [[ ! -x "$tool" ]]; then
  cmake -S . -B build/readme -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUMBA_WITH_SDL=OFF >/dev/null
fi
cmake --build build/readme --target bumbarabanovka-headless >/dev/null
"$tool" run --gif docs/one-shot.gif --gif-scale 2 --gif-aspect --gif-min-delay 2 --state /dev/null @docs/one-shot.script
echo "wrote docs/one-shot.gif ($(stat -c %s docs/one-shot.gif) bytes)"
