#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the checkout's tracked files as they stand into FOLDER: edits not yet committed included,
# nothing untracked, so nothing another build left in the tree goes with them. (git stash create
# makes a commit of the edits and changes nothing; it prints nothing when there are none. The name
# it is given only keeps it from needing one of the user's.)
#   scripts/tracked_files.sh FOLDER
set -euo pipefail
folder=$(realpath -m "$1")
cd "$(dirname "$0")/.."
snapshot=$(git -c user.name=tracked_files.sh -c user.email=tracked-files@localhost stash create)
mkdir -p "$folder"
git archive --format=tar "${snapshot:-HEAD}" | tar -x -C "$folder"
