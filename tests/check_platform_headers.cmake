# SPDX-License-Identifier: MIT
# Fails when code outside src/platform includes a header that belongs to a platform.
file(GLOB_RECURSE game_files ${SOURCE_DIR}/src/services/* ${SOURCE_DIR}/src/shell/*
  ${SOURCE_DIR}/src/battle/* ${SOURCE_DIR}/src/settings/* ${SOURCE_DIR}/src/help/*)
set(forbidden "#include[ \t]*[<\"](SDL|unistd\\.h|windows\\.h|emscripten|sys/|X11/|pthread\\.h|thread>|ctime>|time\\.h)")
set(failures "")
foreach(file ${game_files})
  file(STRINGS ${file} lines REGEX "${forbidden}")
  if(lines)
    string(APPEND failures "${file}: ${lines}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "platform headers outside src/platform:\n${failures}")
endif()
