#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every test three ways: the whole suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer; the two-thread stress tests built with ThreadSanitizer; and the
# libFuzzer targets (clang++) for a bounded number of inputs each. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== the whole suite under ASan and UBSan" >&2
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUMBA_SANITIZE=ON -DBUMBA_WITH_BENCH=OFF
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

echo "== the key and tone queues from two threads under TSan" >&2
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUMBA_TSAN=ON -DBUMBA_WITH_BENCH=OFF \
  -DBUMBA_WITH_SDL=OFF
cmake --build build/tsan -j "$jobs" --target bumba_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan -R 'Stress\.' -j "$jobs" --output-on-failure --no-tests=error

echo "== shape strings, tone strings and run scripts under libFuzzer" >&2
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUMBA_FUZZ=ON \
  -DBUMBA_WITH_TESTS=OFF -DBUMBA_WITH_BENCH=OFF -DBUMBA_WITH_SDL=OFF
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz/fuzz -j "$jobs" --output-on-failure --no-tests=error
