#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web checks: builds the page (and its single-file form) and the headless tool for node with
# Debian's emscripten, installs the pinned browser driver (package-lock.json), replays the
# regression battles under node, plays the page in headless Chromium and headless Firefox against
# the native headless tool, and audits it with Lighthouse and axe-core.
#   tests/web/run.sh NATIVE-HEADLESS-TOOL [BUILD-DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
tool="$(realpath "$1")"
build="${2:-$root/build/web-tests}"
export NODE_PATH=/usr/share/nodejs  # the toolchain's own JavaScript needs the packaged modules

echo "== the page and the node tool built with emscripten" >&2
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WERROR=ON \
  -DBUMBA_WEB_SINGLE_FILE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

echo "== the regression battles under node" >&2
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
node "$here/node_tool_test.mjs" --node-tool "$build/bumbarabanovka-headless.js" --tool "$tool" \
  --battles "$root/tests/regression/battles" --expected "$root/tests/regression/expected" --work "$build/node-tool"

echo "== the page in headless Chromium" >&2
node "$here/page_test.mjs" --site "$build/web" --single "$build/web-single" --tool "$tool" --work "$build/page"

echo "== the page in headless Firefox (WebDriver BiDi)" >&2
node "$here/page_test.mjs" --browser firefox --site "$build/web" --single "$build/web-single" --tool "$tool" \
  --work "$build/page-firefox"

echo "== the page audited: Lighthouse and axe-core" >&2
node "$here/audit_test.mjs" --site "$build/web"
