#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the project's version (or, with --date, the day it was made) as CMakeLists.txt states it:
# the one place the scripts and the packages take it from.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  --date) sed -n 's/^set(BUMBA_RELEASE_DATE "\([0-9-]*\)")$/\1/p' CMakeLists.txt ;;
  *) sed -n 's/^project(bumbarabanovka VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt ;;
esac
