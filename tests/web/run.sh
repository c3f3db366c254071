#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web checks: builds the page (and its single-file form) and the headless tool for node with
# Debian's emscripten, installs the pinned browser driver (package-lock.json), replays the
# regression battles under node, plays the page in headless Chromium and headless Firefox against
# the native headless tool, opens the one-file page from file:// in both, and audits it with
# Lighthouse and axe-core.
#   tests/web/run.sh NATIVE-HEADLESS-TOOL [BUILD-DIR [PART...]]
# PART is one of build, node, chromium, firefox, audit, in that order when none is given; each part
# after build needs the build, and all but audit the native tool, but they need nothing of each
# other, so scripts/test.sh runs them side by side. JOBS: the build's parallel jobs (every core).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
tool="$(realpath -m "$1")"
build="${2:-$root/build/web-tests}"
shift $(($# < 2 ? $# : 2))
parts=("$@")
((${#parts[@]})) || parts=(build node chromium firefox audit)
export NODE_PATH=/usr/share/nodejs  # the toolchain's own JavaScript needs the packaged modules

build() {
  echo "== the page and the node tool built with emscripten" >&2
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WERROR=ON \
    -DBUMBA_WEB_SINGLE_FILE=ON >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}"
  python3 "$root/scripts/one_file_page.py" "$build/web-single" "$build/one-file.html"
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
}
node_tool() {
  echo "== the regression battles under node" >&2
  node "$here/node_tool_test.mjs" --node-tool "$build/bumbarabanovka-headless.js" --tool "$tool" \
    --battles "$root/tests/regression/battles" --expected "$root/tests/regression/expected" --work "$build/node-tool"
}
chromium() {
  echo "== the page in headless Chromium" >&2
  node "$here/page_test.mjs" --site "$build/web" --single "$build/web-single" --tool "$tool" --work "$build/page"
  node "$here/one_file_test.mjs" --page "$build/one-file.html"
}
firefox() {
  echo "== the page in headless Firefox (WebDriver BiDi)" >&2
  node "$here/page_test.mjs" --browser firefox --site "$build/web" --single "$build/web-single" --tool "$tool" \
    --work "$build/page-firefox"
  node "$here/one_file_test.mjs" --browser firefox --page "$build/one-file.html"
}
audit() {
  echo "== the page audited: Lighthouse and axe-core" >&2
  node "$here/audit_test.mjs" --site "$build/web"
}

for part in "${parts[@]}"; do
  case $part in
    build | chromium | firefox | audit) "$part" ;;
    node) node_tool ;;
    *) echo "tests/web/run.sh: no part named $part (build, node, chromium, firefox, audit)" >&2; exit 2 ;;
  esac
done
