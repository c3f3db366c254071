#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game for 64-bit Windows on Debian 12 and packs dist/bumbarabanovka-VERSION-win64.zip
# (the game, the headless tool, LICENSE.txt and README.txt).
#
# SDL2, libpng and giflib come from Debian's own source packages at pinned versions (apt-get source,
# signatures checked), are cross-built once with the MinGW-w64 compilers into a prefix in the cache
# folder and reused while the pins, the compiler and the toolchain file stay the same. zlib is
# Debian's libz-mingw-w64-dev; GoogleTest is cross-built from /usr/src/googletest for the tests.
# The icon generator runs on this machine, so it is built natively.
#
#   BUMBA_WINDOWS_CACHE  the cache folder (default build/windows-cache)
#   BUMBA_WINDOWS_BUILD  the cross build (default build/windows)
#   JOBS                 parallel jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
cache=$(realpath -m "${BUMBA_WINDOWS_CACHE:-build/windows-cache}")
build=$(realpath -m "${BUMBA_WINDOWS_BUILD:-build/windows}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
pins=(libsdl2=2.26.5+dfsg-1 libpng1.6=1.6.39-2+deb12u5 giflib=5.2.1-2.5+deb12u1)
recipe=1  # one more whenever build_libraries changes what it makes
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
  if [[ ! -f $dir/.unpacked ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    # apt's sandbox user cannot run gpgv where /dev/null is not a character device; root keeps
    # the signature check.
    (cd "$dir" && apt-get source -qq -o APT::Sandbox::User=root "$1" >/dev/null) || {
      echo "windows.sh: cannot get the source package $1 (is a deb-src line for Debian 12 in" \
        "/etc/apt/sources.list.d? scripts/install-deps.sh --windows adds one)" >&2
      exit 1
    }
    touch "$dir/.unpacked"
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
  local work=$cache/work-$key
  rm -rf "$work" "$prefix.partial" && mkdir -p "$work"
  local sdl png gif
  sdl=$(fetch "${pins[0]}")
  png=$(fetch "${pins[1]}")
  gif=$(fetch "${pins[2]}")
  say "cross-building SDL2, libpng, giflib and GoogleTest into $prefix"
  local final=$prefix
  prefix=$prefix.partial
  cross_cmake "$sdl" "$work/sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cross_cmake "$png" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  # giflib has no CMake build: its eight library sources are all there is.
  mkdir -p "$work/gif" "$prefix/lib" "$prefix/include"
  local c
  for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    "$triplet-gcc-posix" -O2 -c "$gif/$c.c" -o "$work/gif/$c.o"
  done
  "$triplet-gcc-ar-posix" rcs "$prefix/lib/libgif.a" "$work/gif"/*.o
  cp "$gif/gif_lib.h" "$prefix/include/"
  cross_cmake /usr/src/googletest "$work/gtest" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  # nlohmann-json is headers only: Debian's, with its CMake package beside them, as in /usr.
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  rm -rf "$work" "$cache"/prefix-*[^l]  # and the prefixes of other pins
  mv "$prefix" "$final"
  prefix=$final
}

if [[ -f $prefix/lib/libSDL2.a ]]; then
  say "reusing the libraries in $prefix"
else
  build_libraries
fi

say "building the icon generator natively"
cmake -S . -B "$build-host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUMBA_WITH_SDL=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build-host" -j "$jobs" --target bumbarabanovka-icon >/dev/null
# The one just built: an older layout of the build folder may have left another.
icon_tool=$(find "$build-host" -name bumbarabanovka-icon -type f -perm -u+x -not -path '*/CMakeFiles/*' \
  -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-)

say "cross-building the game, the tool and the tests"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DBUMBA_WINDOWS_PREFIX="$prefix" -DBUMBA_WERROR=ON -DBUMBA_ICON_TOOL="$icon_tool" >/dev/null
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
sed 's/$/\r/' "$build/README-windows.txt" >"$stage/README.txt"
# The same files give the same zip: fixed times, no extra attributes.
find "$stage" -exec touch -d "$(bash scripts/version.sh --date) 00:00:00 UTC" {} +
rm -f "dist/$name.zip"
(cd "$build/zip" && zip -q -X -r "$root/dist/$name.zip" "$name")
say "made dist/$name.zip ($(stat -c %s "dist/$name.zip") bytes)"
