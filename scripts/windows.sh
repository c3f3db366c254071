#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game for 64-bit Windows on Debian 12 and packs dist/bumbarabanovka-VERSION-win64.zip
# (the game, the headless tool, LICENSE.txt and README.txt) and the installer of the same files,
# dist/bumbarabanovka-VERSION-win64-setup.exe (data/installer.nsi, Debian's makensis).
#
# SDL2, libpng and giflib come from Debian's own source packages at pinned versions (apt-get source,
# signatures checked), are cross-built once with the MinGW-w64 compilers into a prefix in the cache
# folder and reused while the pins, the compiler and the toolchain file stay the same. zlib is
# Debian's libz-mingw-w64-dev; GoogleTest is cross-built from /usr/src/googletest for the tests.
# The icon generator runs on this machine, so it is built natively.
#
#   BUMBA_WINDOWS_CACHE  the cache folder (default $XDG_CACHE_HOME/bumbarabanovka/windows, else
#                        ~/.cache/bumbarabanovka/windows)
#   BUMBA_WINDOWS_BUILD  the cross build (default build/windows)
#   JOBS                 parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
xdg_cache=${XDG_CACHE_HOME:-}
[[ $xdg_cache == /* ]] || xdg_cache=$HOME/.cache  # a relative XDG_CACHE_HOME is to be ignored
cache=$(realpath -m "${BUMBA_WINDOWS_CACHE:-$xdg_cache/bumbarabanovka/windows}")
build=$(realpath -m "${BUMBA_WINDOWS_BUILD:-build/windows}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
pins=(libsdl2=2.26.5+dfsg-1 libpng1.6=1.6.39-2+deb12u5 giflib=5.2.1-2.5+deb12u1)
recipe=2  # one more whenever build_libraries changes what it makes
version=$(bash scripts/version.sh)
started=$SECONDS
say() { echo "windows.sh: $* (at $((SECONDS - started)) s)" >&2; }

bash scripts/install-deps.sh --windows

# The prefix is named by everything that goes into it.
key=$( {
  printf '%s\n' "${pins[@]}" "$recipe"
  cat "$toolchain"
  "$triplet-g++-posix" --version | head -1
  dpkg-query -W -f='${Version}\n' libz-mingw-w64-dev googletest nlohmann-json3-dev
} | sha256sum | cut -c1-16)
prefix=$cache/prefix-$key

# Unpacks the source package PIN (name=version) under $cache/sources and prints its folder.
fetch() {
  local name=${1%%=*} version=${1#*=}
  local dir=$cache/sources/${name}_$version
  if [[ ! -d $dir ]]; then
    mkdir -p "$cache/sources"
    local unpack
    unpack=$(mktemp -d "$cache/sources/.${name}.XXXXXX")
    # apt's sandbox user cannot run gpgv where /dev/null is not a character device; root keeps
    # the signature check.
    (cd "$unpack" && apt-get source -qq -o APT::Sandbox::User=root "$1" >/dev/null) || {
      rm -rf "$unpack"
      echo "windows.sh: cannot get the source package $1 (is a deb-src line for Debian 12 in" \
        "/etc/apt/sources.list.d? scripts/install-deps.sh --windows adds one)" >&2
      exit 1
    }
    # Whole or not at all; when another checkout got there first, its copy stays.
    mv -T "$unpack" "$dir" 2>/dev/null || rm -rf "$unpack"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

cross_cmake() {  # SOURCE BUILD [cmake options...]
  local source=$1 dir=$2
  shift 2
  cmake -S "$source" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DBUMBA_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$dir.log" 2>&1 &&
    cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1 && cmake --install "$dir" >>"$dir.log" 2>&1 ||
    { tail -40 "$dir.log" >&2; echo "windows.sh: building $source failed (log: $dir.log)" >&2; exit 1; }
}

build_libraries() {
  local work
  work=$(mktemp -d "$cache/work-$key.XXXXXX")
  local sdl png gif
  sdl=$(fetch "${pins[0]}")
  png=$(fetch "${pins[1]}")
  gif=$(fetch "${pins[2]}")
  say "cross-building SDL2, libpng, giflib and GoogleTest into $final"
  # The libraries' own source and build paths stay out of the objects, so a program linked with
  # them is the same whichever cache folder made them.
  local maps="-ffile-prefix-map=$work=/windows-libraries -ffile-prefix-map=$cache/sources=/windows-sources"
  prefix=$work/prefix
  cross_cmake "$sdl" "$work/sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_C_FLAGS="$maps"
  cross_cmake "$png" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DCMAKE_C_FLAGS="$maps"
  # giflib has no CMake build: its eight library sources are all there is.
  mkdir -p "$work/gif" "$prefix/lib" "$prefix/include"
  local c
  for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    # shellcheck disable=SC2086  # the maps are two options
    "$triplet-gcc-posix" -O2 $maps -c "$gif/$c.c" -o "$work/gif/$c.o"
  done
  "$triplet-gcc-ar-posix" rcsD "$prefix/lib/libgif.a" "$work/gif"/*.o
  cp "$gif/gif_lib.h" "$prefix/include/"
  cross_cmake /usr/src/googletest "$work/gtest" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  # nlohmann-json is headers only: Debian's, with its CMake package beside them, as in /usr.
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  mv -T "$prefix" "$final"
  rm -rf "$work"
  prefix=$final
}

# One checkout builds a prefix at a time; the others wait for it and then use it.
final=$prefix
mkdir -p "$cache"
exec {cache_lock}>"$cache/.lock-$key"
if [[ -f $prefix/lib/libSDL2.a ]]; then
  say "reusing the libraries in $prefix"
else
  flock -n "$cache_lock" || { say "waiting for another checkout filling $cache" && flock "$cache_lock"; }
  if [[ -f $prefix/lib/libSDL2.a ]]; then
    say "reusing the libraries another checkout just built in $prefix"
  else
    build_libraries
  fi
fi
exec {cache_lock}>&-
touch "$prefix"  # in use: prefixes unused for a month (older pins, compilers) are removed
find "$cache" -mindepth 1 -maxdepth 1 -name 'prefix-*' -not -newermt '30 days ago' -exec rm -rf {} +

say "building the icon generator natively"
cmake -S . -B "$build-host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WITH_SDL=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build-host" -j "$jobs" --target bumbarabanovka-icon >/dev/null
# The one just built: an older layout of the build folder may have left another.
icon_tool=$(find "$build-host" -name bumbarabanovka-icon -type f -perm -u+x -not -path '*/CMakeFiles/*' \
  -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-)

say "cross-building the game, the tool, the tests and the bare window of the start-up benchmark"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DBUMBA_WINDOWS_PREFIX="$prefix" -DBUMBA_WERROR=ON -DBUMBA_ICON_TOOL="$icon_tool" -DBUMBA_WITH_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

say "packing the zip"
name=bumbarabanovka-$version-win64
stage=$build/zip/$name
rm -rf "$build/zip" && mkdir -p "$stage" dist
for exe in bumbarabanovka bumbarabanovka-headless; do
  built=$(find "$build" -name "$exe.exe" -not -path '*/CMakeFiles/*' -printf '%T@ %p\n' | sort -n | tail -1 |
    cut -d' ' -f2-)
  "$triplet-strip" -o "$stage/$exe.exe" "$built"
done
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
# Windows' own line ends, and a byte-order mark, without which older Notepad reads the Cyrillic as
# the system's code page.
{ printf '\xef\xbb\xbf' && sed 's/$/\r/' "$build/README-windows.txt"; } >"$stage/README.txt"
bash scripts/pack_zip.sh "$build/zip" "$name" "dist/$name.zip"
say "made dist/$name.zip ($(stat -c %s "dist/$name.zip") bytes)"

say "making the installer"
# The zip's files as packed (their times included), the game's own icon.
icon=$(find "$build" -name bumbarabanovka.ico -not -path '*/CMakeFiles/*' -printf '%T@ %p\n' | sort -n | tail -1 |
  cut -d' ' -f2-)
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage" -DICON="$icon" \
  -DOUTFILE="$build/zip/$name-setup.exe" data/installer.nsi
cp "$build/zip/$name-setup.exe" dist/
say "made dist/$name-setup.exe ($(stat -c %s "dist/$name-setup.exe") bytes)"
