# SPDX-License-Identifier: MIT
# The include check itself: a tree that keeps to its layers passes, and each kind of crossing it
# must see (a backend using another backend, a system's helper included from the game or from
# another system, a backend's header in the session) fails it. The trees are written under WORK_DIR.
set(clean
  "platform/alpha/alpha.cpp:#include \"os/posix/calls.h\""
  "platform/beta/beta.cpp:#include \"services/display.h\""
  "os/posix/calls.cpp:#include \"files/file_calls.h\""
  "desktop/places.cpp:#include \"os/windows/known_folders.h\""
  "shell/game.cpp:#include \"services/display.h\"")
set(faults
  "a backend includes another backend|platform/alpha/alpha.cpp:#include \"platform/beta/beta.h\""
  "a backend includes another backend|platform/gamma/gamma.cpp:#include \"platform/alpha/alpha.h\""
  "the core includes what is built on it|shell/game.cpp:#include \"os/posix/calls.h\""
  "the core includes what is built on it|battle/flight.cpp:#include \"os/windows/console.h\""
  "a system's helpers include another system's|os/windows/calls.cpp:#include \"os/posix/calls.h\""
  "a system's helpers include a backend|os/posix/calls.cpp:#include \"platform/alpha/alpha.h\""
  "a system's helpers include a backend|os/posix/calls.cpp:#include \"shell/game.h\""
  "what the players get includes the test harness|session/replay.cpp:#include \"platform/alpha/alpha.h\""
  "the session, which runs on every system, includes|session/replay.cpp:#include \"os/posix/calls.h\"")

# Writes the files FILE:LINE of `entries` under `tree`, with every file of `clean` beside them.
function(write_tree tree)
  file(REMOVE_RECURSE ${tree})
  foreach(entry ${clean} ${ARGN})
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} path)
    math(EXPR start "${colon} + 1")
    string(SUBSTRING "${entry}" ${start} -1 line)
    file(APPEND ${tree}/src/${path} "${line}\n")
  endforeach()
endfunction()

# Runs the check over `tree`; sets `code` and `output` in the caller.
function(run_check tree)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(code ${result} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

write_tree(${WORK_DIR}/clean)
run_check(${WORK_DIR}/clean)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "a tree that keeps to its layers fails the check:\n${output}")
endif()

set(index 0)
foreach(fault ${faults})
  string(FIND "${fault}" "|" bar)
  string(SUBSTRING "${fault}" 0 ${bar} why)
  math(EXPR start "${bar} + 1")
  string(SUBSTRING "${fault}" ${start} -1 entry)
  math(EXPR index "${index} + 1")
  write_tree(${WORK_DIR}/fault${index} "${entry}")
  run_check(${WORK_DIR}/fault${index})
  string(FIND "${output}" "${why}" found)
  if(code EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "the check lets through ${entry} (expected \"${why}\"):\n${output}")
  endif()
endforeach()
