#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the project's version (or, with --date, the day it was made) as CMakeLists.txt states it:
# the one place the scripts and the packages take it from. With --epoch: the time the packages'
# files carry, SOURCE_DATE_EPOCH when set, else the commit's time, else the version's day (seconds
# since 1970, UTC).
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  --epoch)
    if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
      echo "$SOURCE_DATE_EPOCH"
    else
      git log -1 --format=%ct 2>/dev/null || date -u -d "$(bash "$0" --date)" +%s
    fi
    ;;
  --date) sed -n 's/^set(BUMBA_RELEASE_DATE "\([0-9-]*\)")$/\1/p' CMakeLists.txt ;;
  *) sed -n 's/^project(bumbarabanovka VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt ;;
esac
