# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (g++-mingw-w64-x86-64-posix:
# the -posix thread model, as the game's sound and the tests use std::thread). Libraries are looked
# for only in the MinGW root and in BUMBA_WINDOWS_PREFIX (scripts/windows.sh builds SDL2, libpng
# and giflib into one); programs of the build machine are used as they are.
# Every program is linked statically, so it needs no DLL beside the ones of Windows itself. Tests
# and test discovery run the programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BUMBA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BUMBA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BUMBA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BUMBA_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${BUMBA_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "archiver")
set(CMAKE_RANLIB ${BUMBA_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "ranlib")

# BUMBA_WINDOWS_PREFIX: where the cross-built libraries are installed (searched as a root too).
set(CMAKE_FIND_ROOT_PATH ${BUMBA_WINDOWS_PREFIX} /usr/${BUMBA_MINGW_TRIPLET})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BUMBA_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian's MinGW zlib, the static archive: the import library beside it would want zlib1.dll.
set(ZLIB_LIBRARY /usr/${BUMBA_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "zlib (static)")
set(ZLIB_INCLUDE_DIR /usr/${BUMBA_MINGW_TRIPLET}/include CACHE PATH "zlib's header")

# No time of the link in the programs (a PE header holds one unless told not to), and no path of the
# library prefix in them: the same sources give the same files.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${BUMBA_WINDOWS_PREFIX}=/windows-prefix")
set(CMAKE_CXX_FLAGS_INIT "-ffile-prefix-map=${BUMBA_WINDOWS_PREFIX}=/windows-prefix")
# Wine in a prefix of the build's own (made on first use), quiet; `wineserver -k` with the same
# WINEPREFIX ends its server.
find_program(BUMBA_WINE NAMES wine wine64)
if(BUMBA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all ${BUMBA_WINE})
endif()
