#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the web page in Release (build/web/web) and serves it on
# http://127.0.0.1:PORT/ (8000 unless PORT is set). --single-file builds the page that plays from
# file:// instead (build/web/web-single/index.html) and serves nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --web
export NODE_PATH=/usr/share/nodejs
if [[ "${1:-}" == "--single-file" ]]; then
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WEB_SINGLE_FILE=ON >/dev/null
  cmake --build build/web --target bumbarabanovka-single
  echo "open file://$PWD/build/web/web-single/index.html" >&2
  exit 0
fi
echo "building the web page in Release (build/web)" >&2
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web --target bumbarabanovka
port="${PORT:-8000}"
echo "serving the game on http://127.0.0.1:$port/ (Ctrl+C stops)" >&2
cd build/web/web
exec python3 -m http.server --bind 127.0.0.1 "$port"
