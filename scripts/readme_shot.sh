#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes docs/main-menu.png, the README's picture: the main menu as the headless tool shoots it
# (320 x 200, exact palette indices), stretched to 640 x 480 so that people see it in 4:3 as the
# game was meant to be seen. Needs netpbm (apt-get install netpbm); builds the tool if needed.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/readme/bumbarabanovka-headless
if [[ ! -x "$tool" ]]; then
  cmake -S . -B build/readme -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DBUMBA_WITH_SDL=OFF >/dev/null
  cmake --build build/readme --target bumbarabanovka-headless >/dev/null
fi
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
"$tool" run --shots "$shots" --state /dev/null "shot:main-menu"
# Whole pixels only (-nomix): each game pixel becomes a 2 x 2 or 2 x 3 block, no blurred edges.
pngtopnm "$shots/main-menu.png" | pamscale -nomix -xsize 640 -ysize 480 | pnmtopng -compression 9 >docs/main-menu.png
echo "wrote docs/main-menu.png"
