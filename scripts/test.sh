#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the tests need, then runs every check: the house format (clang-format); clang-tidy
# over src/ and tests/, before anything slow, so a finding fails fast; the whole suite built in
# Release, as a distribution builds it; the web page in headless Chromium and the headless tool
# under node; the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer; the
# two-thread stress tests built with ThreadSanitizer; the libFuzzer targets (clang++) for a
# bounded number of inputs each; the Debian package, built and checked (and with
# BUMBA_TEST_DEBIAN13=1 the project on Debian 13: scripts/debian13.sh); and the Windows build,
# tested under Wine against the native one.
# Compiler warnings are errors here (BUMBA_WERROR); any finding or report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/install-deps.sh --test
# Each step says when it starts, in seconds since the run began.
step() { echo "== $1 (at ${SECONDS} s)" >&2; }

step "every C++ file in the house format (clang-format)"
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

step "clang-tidy over src/ and tests/ (.clang-tidy, tests/.clang-tidy; any finding fails)"
cmake -S . -B build/release-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WERROR=ON
run-clang-tidy -quiet -j "$jobs" -p build/release-tests "$PWD/src/" "$PWD/tests/" >build/release-tests/clang-tidy.log 2>&1 ||
  { cat build/release-tests/clang-tidy.log >&2; exit 1; }

step "the whole suite built in Release"
cmake --build build/release-tests -j "$jobs"
ctest --test-dir build/release-tests -j "$jobs" --output-on-failure

step "the web page and the node tool (emscripten, headless Chromium)"
bash tests/web/run.sh build/release-tests/bumbarabanovka-headless build/web-tests

step "the whole suite under ASan and UBSan"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUMBA_SANITIZE=ON -DBUMBA_WERROR=ON
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

step "the key and tone queues from two threads under TSan"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUMBA_TSAN=ON -DBUMBA_WERROR=ON \
  -DBUMBA_WITH_SDL=OFF
cmake --build build/tsan -j "$jobs" --target bumba_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan -R 'Stress\.' -j "$jobs" --output-on-failure --no-tests=error

step "shape strings, tone strings, run scripts, settings, command lines, user-dirs.dirs, GIF and PNG under libFuzzer"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUMBA_FUZZ=ON \
  -DBUMBA_WERROR=ON -DBUILD_TESTING=OFF -DBUMBA_WITH_SDL=OFF
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz/fuzz -j "$jobs" --output-on-failure --no-tests=error
step "the Debian package (dpkg-buildpackage, lintian, installed in a scratch root)"
bash scripts/deb.sh

# It downloads a distribution (cached after), so only when asked.
if [[ ${BUMBA_TEST_DEBIAN13:-0} == 1 ]]; then
  step "Debian 13: built and tested there with its GCC 14, its package and the Debian 12 one installed there"
  BUMBA_DEBIAN12_DEB=dist/bumbarabanovka_$(bash scripts/version.sh)_amd64.deb bash scripts/debian13.sh
fi

step "the Windows build (MinGW-w64) and its tests under Wine"
bash scripts/windows.sh
bash tests/windows/run.sh build/release-tests/bumbarabanovka-headless build/windows

step "done"
