#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the tests need, then runs every check: the house format (clang-format); clang-tidy
# over src/ and tests/, before anything slow, so a finding fails fast, and over the page's and the
# Windows build's own sources through their compile databases; the whole suite built in Release,
# as a distribution builds it; the web page in headless Chromium and Firefox and the headless tool
# under node; the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer; the
# two-thread stress tests built with ThreadSanitizer; the libFuzzer targets (clang++) for a
# bounded number of inputs each; the Debian package, built and checked (and with
# BUMBA_TEST_DEBIAN13=1 the project on Debian 13: scripts/debian13.sh); and the Windows build,
# tested under Wine against the native one.
# Compiler warnings are errors here (BUMBA_WERROR); any finding or report fails the run.
#
# The steps run side by side as far as the cores allow (scripts/steps.sh), each in a build folder
# of its own, each step's output in build/test-logs/STEP.log; a failed step's log is printed whole
# at the end, then a table of every step's start, time and result. BUMBA_TEST_CORES=N sets how
# many cores the steps share (default: every core, fewer when memory is short).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
source scripts/steps.sh

release=build/release-tests
tool=$release/bumbarabanovka-headless

check_format() {
  git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
}
configure_release() {
  cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WERROR=ON
}
tidy_native() {
  run-clang-tidy -quiet -j "$JOBS" -p "$release" "$PWD/src/" "$PWD/tests/"
}
build_tool() { cmake --build "$release" -j "$JOBS" --target bumbarabanovka-headless; }
release_suite() {
  cmake --build "$release" -j "$JOBS"
  ctest --test-dir "$release" -j "$JOBS" --output-on-failure
}
asan_suite() {
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUMBA_SANITIZE=ON -DBUMBA_WERROR=ON
  cmake --build build/asan -j "$JOBS"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -j "$JOBS" --output-on-failure
}
tsan_stress() {
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUMBA_TSAN=ON -DBUMBA_WERROR=ON \
    -DBUMBA_WITH_SDL=OFF
  cmake --build build/tsan -j "$JOBS" --target bumba_tests
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build/tsan -R 'Stress\.' -j "$JOBS" --output-on-failure --no-tests=error
}
fuzz_runs() {  # shape and tone strings, run scripts, settings, command lines, user-dirs.dirs, GIF, PNG
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUMBA_FUZZ=ON \
    -DBUMBA_WERROR=ON -DBUILD_TESTING=OFF -DBUMBA_WITH_SDL=OFF
  cmake --build build/fuzz -j "$JOBS"
  ctest --test-dir build/fuzz/fuzz -j "$JOBS" --output-on-failure --no-tests=error
}
web() { bash tests/web/run.sh "$tool" build/web-tests "$@"; }
windows_tests() { bash tests/windows/run.sh "$tool" build/windows; }
debian13() {  # built and tested there with its GCC 14, its package and the Debian 12 one installed there
  BUMBA_DEBIAN12_DEB=dist/bumbarabanovka_$(bash scripts/version.sh)_amd64.deb bash scripts/debian13.sh
}

# The Release build's folder, configured first: clang-tidy reads its compile database, and the
# native tool that the page's and Windows' checks compare against is built there.
mkdir -p build
configure_release >build/configure.log 2>&1 || { cat build/configure.log >&2; exit 1; }

# One line a step: NAME CORES AFTER COMMAND (scripts/steps.sh). A new step is one more line here,
# with the cores it keeps busy (its $JOBS) and the steps it needs done first (AFTER); steps sharing
# a build folder must wait for each other. Among the steps that are ready, the one listed first
# starts first: the format and clang-tidy (which stop the run at their first finding), then the
# longest, the ASan suite (its window tests run one at a time), and what the page's real-time
# checks wait for. CORES is about what a step keeps busy on average over its run, not at its peak:
# on 15 cores all but the last few start within the first two minutes.
step format        1  -                     check_format
step tidy          4  -                     tidy_native
step asan          5  -                     asan_suite
step tool          2  -                     build_tool
step web-build     2  -                     web build
step release       3  tool                  release_suite
step web-chromium  1  web-build,tool        web chromium
step web-firefox   1  web-build,tool        web firefox
step web-node      1  web-build,tool        web node
step web-tidy      1  web-build             bash scripts/tidy_cross.sh build/web-tests "$release"
step windows-build 3  -                     bash scripts/windows.sh
step windows       1  windows-build,tool    windows_tests
step windows-tidy  1  windows-build         bash scripts/tidy_cross.sh build/windows "$release"
step tsan          2  -                     tsan_stress
step fuzz          2  -                     fuzz_runs
step deb           2  -                     bash scripts/deb.sh
# Lighthouse times the page, so its audit runs last, alone on a quiet machine.
step web-audit     1  web-build,release,asan,tidy,web-chromium,web-firefox,web-node,windows-build,windows,tsan,fuzz,deb \
  web audit
# It downloads a distribution (cached after), so only when asked.
[[ ${BUMBA_TEST_DEBIAN13:-0} == 1 ]] && step debian13 2 deb debian13
STEP_FAIL_FAST="format tidy"
run_steps
