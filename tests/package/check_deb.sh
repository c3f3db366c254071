#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a built .deb as a player gets it: unpacked into a scratch root, it holds exactly what
# cmake --install of the same tree installs (man pages and documents compressed as Debian does,
# its copyright file and changelog beside them, the licence text in the copyright file), every
# text file the same; the installed game tells its version and the installed tool draws the main
# menu exactly as the tool cmake installs does.
#   tests/package/check_deb.sh DEB CMAKE-BUILD-FOLDER   (the folder is configured and built here)
set -euo pipefail
deb=$(realpath "$1")
build=$(realpath -m "$2")
top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_deb.sh: $*" >&2; exit 1; }

# Installed where debian/rules has it installed: /usr, the programs in /usr/games.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null
DESTDIR=$scratch/cmake cmake --install "$build" >/dev/null
dpkg-deb -x "$deb" "$scratch/deb"

# Every file and link of a root, as the package would name it.
listing() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
}
listing "$scratch/deb" >"$scratch/deb.list"
# What cmake installs, less the licence (the copyright file holds it), with Debian's additions.
{
  listing "$scratch/cmake" | grep -vx 'usr/share/doc/bumbarabanovka/LICENSE' |
    while read -r file; do
      if [[ $file == usr/share/man/* ]] || { [[ $file == usr/share/doc/* ]] && [[ ! -e $scratch/deb/$file ]]; }; then
        echo "$file.gz"
      else
        echo "$file"
      fi
    done
  echo usr/share/doc/bumbarabanovka/changelog.gz
  echo usr/share/doc/bumbarabanovka/copyright
} | sort >"$scratch/cmake.list"
diff -u "$scratch/cmake.list" "$scratch/deb.list" >&2 || fail "the package's files differ from cmake --install's"

# The same text in each, uncompressed; programs are built with other flags, so only run.
while read -r file; do
  installed=$scratch/cmake/${file%.gz}
  [[ -e $installed ]] || continue
  if file -b "$installed" | grep -q '^ELF'; then continue; fi
  if [[ $file == *.gz && ! -e $scratch/cmake/$file ]]; then
    zcat "$scratch/deb/$file" | cmp -s - "$installed" || fail "$file differs from cmake --install's"
  else
    cmp -s "$scratch/deb/$file" "$installed" || fail "$file differs from cmake --install's"
  fi
done <"$scratch/deb.list"
grep -q "Permission is hereby granted" "$scratch/deb/usr/share/doc/bumbarabanovka/copyright" ||
  fail "the copyright file lacks the licence"

# The installed programs run from the scratch root.
version=$("$scratch/deb/usr/games/bumbarabanovka" --version)
[[ $version == "bumbarabanovka $(bash "$top/scripts/version.sh")" ]] || fail "the game says '$version'"
mkdir "$scratch/deb-shots" "$scratch/cmake-shots"
"$scratch/deb/usr/games/bumbarabanovka-headless" run --shots "$scratch/deb-shots" --state /dev/null shot:menu
"$scratch/cmake/usr/games/bumbarabanovka-headless" run --shots "$scratch/cmake-shots" --state /dev/null shot:menu
cmp "$scratch/deb-shots/menu.png" "$scratch/cmake-shots/menu.png" ||
  fail "the packaged tool's main menu differs from the one cmake installs"
echo "check_deb.sh: $(wc -l <"$scratch/deb.list") files as cmake --install puts them; the main menu exact" >&2
