#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs the folder PARENT/NAME into the zip OUT the same way on every machine: its members in byte
# order of their names, each with the time of `scripts/version.sh --epoch` (stored in UTC, as a zip
# keeps local times) and the mode 644, 755 for folders and programs; no owner, no extra fields.
#   scripts/pack_zip.sh PARENT NAME OUT
set -euo pipefail
parent=$1 name=$2
out=$(realpath -m "$3")
stamp=$(bash "$(dirname "$0")/version.sh" --epoch)
find "$parent/$name" -type d -exec chmod 755 {} +
find "$parent/$name" -type f \( -name '*.exe' -o -perm -u+x \) -exec chmod 755 {} +
find "$parent/$name" -type f -not \( -name '*.exe' -o -perm -u+x \) -exec chmod 644 {} +
find "$parent/$name" -exec touch -h -d "@$stamp" {} +
rm -f "$out"
(cd "$parent" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X "$out" -@)
