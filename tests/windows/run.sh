#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build under Wine, against the native one: the game a desktop (GUI) program and the
# tool a console one, both needing no DLL that Windows lacks; the unit tests; the headless tool's
# pictures, animated GIF, tone log and state report for every regression battle, and its draw and
# play output, byte for byte the native tool's, and the same with every path in a Cyrillic folder;
# its Cyrillic on a console (tests/windows/wine_console.py); the game in a window under a virtual X
# server (tests/windows/wine_window.py) and its F10 menu (tests/windows/wine_menu.py); the
# installer's silent install, the installed game and the silent uninstall
# (tests/windows/wine_installer.py). Wine runs in prefixes of its own under the build folder, and
# their servers are ended at the end.
#   tests/windows/run.sh NATIVE-HEADLESS-TOOL WINDOWS-BUILD-FOLDER
set -euo pipefail
native=$(realpath "$1")
build=$(realpath "$2")
top=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc)}
export WINEDEBUG=-all
# The newest of each: an older layout of the build folder may have left another.
built() { find "$build" -name "$1" -not -path '*/CMakeFiles/*' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-; }
tool=$(built bumbarabanovka-headless.exe)
game=$(built bumbarabanovka.exe)
work=$build/wine-tests
# The prefix the toolchain file gives CTest's runs, and the one of these checks.
prefixes=("$build/wine" "$work/prefix" "$work/window/prefix" "$work/menu/prefix" "$work/installer/prefix")
end_wine() {
  local prefix
  for prefix in "${prefixes[@]}"; do
    [[ -d $prefix ]] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
}
trap end_wine EXIT
rm -rf "$work" && mkdir -p "$work"
say() { echo "== windows: $*" >&2; }

say "the programs of the zip: a desktop program and a console tool, needing only Windows' DLLs"
# DLLs every Windows has; anything else (SDL2.dll, zlib1.dll, libstdc++-6.dll...) would be missing.
windows_dlls='advapi32|cfgmgr32|comdlg32|gdi32|hid|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm'
check_exe() {  # EXE SUBSYSTEM
  local dump
  dump=$(x86_64-w64-mingw32-objdump -p "$1")
  grep -q "^Subsystem.*($2)" <<<"$dump" || { echo "windows: $1 is not a $2 program" >&2; exit 1; }
  local others
  others=$(grep 'DLL Name:' <<<"$dump" | awk '{print tolower($3)}' | grep -Evx "($windows_dlls)\.dll" || true)
  [[ -z $others ]] || { echo "windows: $1 needs DLLs Windows lacks: $others" >&2; exit 1; }
  echo "windows: $(basename "$1"): $2, $(grep -c 'DLL Name:' <<<"$dump") DLLs, all Windows' own" >&2
}
check_exe "$game" "Windows GUI"
check_exe "$tool" "Windows CUI"

say "the zip's read-me: UTF-8 with a byte-order mark, Windows line ends"
readme=$(built README.txt)
[[ $(od -An -tx1 -N3 "$readme" | tr -d ' ') == efbbbf ]] || { echo "windows: $readme has no UTF-8 byte-order mark" >&2; exit 1; }
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || { echo "windows: $readme is not UTF-8" >&2; exit 1; }
if grep -qv $'\r$' "$readme"; then echo "windows: $readme has a line without CR LF" >&2; exit 1; fi

say "the unit tests under Wine"
# One server for all of them, started and warmed first: each test is a process of its own, and
# a cold prefix still starts its services (the NUL device among them) while the first runs.
mkdir -p "$build/wine"  # a fresh build has no prefix yet: the first program under Wine makes it
WINEPREFIX=$build/wine wineserver -p 120
WINEPREFIX=$build/wine wine cmd /c exit
# A case that fails at once with no output is Wine not starting its process, seen about once in
# a thousand starts under load; it gets one more start. The same cases run natively with none.
ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error --repeat until-pass:2

say "the headless tool under Wine, byte for byte the native one"
export WINEPREFIX=$work/prefix
wine "$tool" --help >/dev/null  # makes the prefix
compare() {  # NAME: the folders native/NAME and wine/NAME must hold the same files
  if ! diff -r "$work/native/$1" "$work/wine/$1" >&2; then
    echo "windows: $1: the Windows tool's output differs from the native tool's" >&2
    exit 1
  fi
}
for script in "$top"/tests/regression/battles/*.script; do
  name=$(basename "$script" .script)
  for side in native wine; do
    out=$work/$side/$name
    mkdir -p "$out"
    run=("$native")
    [[ $side == wine ]] && run=(wine "$tool")
    (cd "$out" && "${run[@]}" run --shots . --tones tones --state state.json --gif run.gif --gif-scale 2 \
      --gif-aspect "@$script" >stdout)
  done
  compare "$name"
done
for side in native wine; do
  out=$work/$side/draw-play
  mkdir -p "$out"
  run=("$native")
  [[ $side == wine ]] && run=(wine "$tool")
  (cd "$out" && "${run[@]}" draw --out tank.png "C4 R10 D2" >draw.out && "${run[@]}" play "MB L20N20" "MB o3 f50" >play.out)
  (cd "$out" && "${run[@]}" run - <"$top/tests/regression/battles/five_shells.script" >stdin-run.json)
done
compare draw-play

say "the headless tool under Wine with every path in a Cyrillic folder, as the native tool"
# Outside every Western ANSI code page, so the arguments must come as UTF-8; each case runs in a
# folder of its own holding Пётр/бой.script, and its files, output, errors and status must match.
cyrillic() {  # NAME ARGUMENT...
  local name=$1 side run
  shift
  for side in native wine; do
    local out=$work/$side/cyrillic-$name status=0
    mkdir -p "$out/Пётр"
    cp "$top/tests/regression/battles/five_shells.script" "$out/Пётр/бой.script"
    run=("$native")
    [[ $side == wine ]] && run=(wine "$tool")
    (cd "$out" && "${run[@]}" "$@" >stdout 2>stderr) || status=$?
    echo "$status" >"$out/status"
  done
  compare "cyrillic-$name"
}
link=$("$native" link "@$top/tests/regression/battles/five_shells.script")
cyrillic run run --shots Пётр --tones Пётр/тоны.txt --state "Пётр/итог боя.json" --gif Пётр/бой.gif @Пётр/бой.script
cyrillic draw draw --out Пётр/танк.png "C4 R10 D2"
cyrillic link link @Пётр/бой.script
cyrillic run-link run --shots Пётр --state Пётр/итог.json --link "$link"
cyrillic missing-script run @Пётр/нет.script  # the message names it, status 2
echo "windows: $(find "$work/wine" -type f | wc -l) files of the Windows tool equal the native tool's" >&2

say "the headless tool's Cyrillic on a console under Wine"
python3 "$top/tests/windows/wine_console.py" --tool "$tool" --work "$work/console"

say "the game in a window under Wine"
python3 "$top/tests/windows/wine_window.py" --game "$game" --headless "$native" --work "$work/window"

say "the port's menu (F10) in the window under Wine: its pictures, the language, kept for the next start"
# As the unit tests: Wine now and then does not start a process at all, so a failed session gets
# one more start, with its first run's output kept above it.
python3 "$top/tests/windows/wine_menu.py" --game "$game" --headless "$native" --work "$work/menu" ||
  { say "the menu's session failed; once more"; python3 "$top/tests/windows/wine_menu.py" --game "$game" \
    --headless "$native" --work "$work/menu"; }

say "the installer under Wine: silent install, the installed game, silent uninstall"
python3 "$top/tests/windows/wine_installer.py" --game "$(built '*-setup.exe')" --headless "$native" \
  --work "$work/installer"
