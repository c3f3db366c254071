#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's pictures with the headless tool (built here if needed):
# - docs/main-menu.png and docs/main-menu-en.png: the main menu in Russian and in English as the
#   tool shoots it (320 x 200, exact palette indices), stretched to 640 x 480 so that people see it
#   in 4:3 as the game was meant to be seen; needs netpbm (apt-get install netpbm);
# - docs/one-shot.gif: docs/one-shot.script played through, every picture for as long as the game
#   showed it, 640 x 480 (rows stretched to 4:3 as the window shows them), at least 2 hundredths a
#   frame (browsers slow shorter frames down);
# - docs/one-shot.webm: the same run as a video with its tones, 640 x 480 (rows stretched to 4:3),
#   every picture from the moment the game showed it.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/readme/bumbarabanovka-headless
if [[ ! -x "$tool" ]]; then
  cmake -S . -B build/readme -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUMBA_WITH_SDL=OFF >/dev/null
fi
cmake --build build/readme --target bumbarabanovka-headless >/dev/null
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$tool" run --shots "$shots" --state /dev/null "shot:main-menu"
"$tool" run --lang en --shots "$shots" --state /dev/null "shot:main-menu-en"
# Whole pixels only (-nomix): each game pixel becomes a 2 x 2 or 2 x 3 block, no blurred edges.
for menu in main-menu main-menu-en; do
  pngtopnm "$shots/$menu.png" | pamscale -nomix -xsize 640 -ysize 480 | pnmtopng -compression 9 >"docs/$menu.png"
  echo "wrote docs/$menu.png"
done
"$tool" run --gif docs/one-shot.gif --gif-scale 2 --gif-aspect --gif-min-delay 2 --state /dev/null @docs/one-shot.script
echo "wrote docs/one-shot.gif ($(stat -c %s docs/one-shot.gif) bytes)"
"$tool" run --video docs/one-shot.webm --video-aspect --state /dev/null @docs/one-shot.script
echo "wrote docs/one-shot.webm ($(stat -c %s docs/one-shot.webm) bytes)"
