# SPDX-License-Identifier: MIT
# Fails when the game the players get links the test harness or the headless backend: neither may
# be among the libraries it links (LIBRARIES, every one it reaches), nor any of their symbols in
# the executable (GAME).
set(failures "")
foreach(library ${LIBRARIES})
  if(library MATCHES "^bumba_(harness|headless)$")
    string(APPEND failures "the game links ${library}\n")
  endif()
endforeach()
execute_process(COMMAND ${NM} -C ${GAME} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${GAME}")
endif()
string(REGEX MATCHALL "bumba::(HeadlessPlatform|ScriptDriver|ScreenMovie|StateJson|tool::)[^\n]*" found "${symbols}")
if(found)
  list(GET found 0 first)
  string(APPEND failures "the game holds symbols of the harness or the headless backend: ${first}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
