# SPDX-License-Identifier: MIT
# Fails when a file includes what its layer must not see: the core (services, shell, battle,
# settings, help) no system header and nothing of the backends, the system helpers, the harness,
# the front-ends, the PNG files or the tools; the services nothing of the game built on them; the
# headless backend nothing of the game; no backend anything of another (each folder of
# src/platform is one), though any may use a system's helpers (src/os); no system's helpers
# anything of another system, of a backend or of the game; what the players get (the backends,
# the front-ends' layers, the session) nothing of the test harness or the headless backend.
set(failures "")

# Appends to `failures` every line of the files under src/<FOLDERS> that matches FORBIDDEN.
function(forbid_includes)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WHY;FORBIDDEN" "FOLDERS")
  set(globs "")
  foreach(folder ${arg_FOLDERS})
    list(APPEND globs ${SOURCE_DIR}/src/${folder}/*)
  endforeach()
  file(GLOB_RECURSE files ${globs})
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "#include[ \t]*[<\"]${arg_FORBIDDEN}")
    if(lines)
      string(APPEND failures "${arg_WHY}: ${file}: ${lines}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(core services shell battle settings help portmenu)
forbid_includes(WHY "a system header outside the backends and the system helpers" FOLDERS ${core}
  FORBIDDEN "(SDL|unistd\\.h|windows\\.h|emscripten|sys/|X11/|pthread\\.h|thread>|ctime>|time\\.h)")
forbid_includes(WHY "the core includes what is built on it" FOLDERS ${core}
  FORBIDDEN "(platform|os|harness|session|frontend|desktop|page|cli|files|image|tools)/")
forbid_includes(WHY "the services include the game" FOLDERS services
  FORBIDDEN "(shell|battle|settings|help)/")
forbid_includes(WHY "the headless backend includes the game" FOLDERS platform/headless
  FORBIDDEN "(shell|battle|settings|help|harness|tools)/")
forbid_includes(WHY "a backend includes the test harness" FOLDERS platform
  FORBIDDEN "(harness|tools)/")
forbid_includes(WHY "what the players get includes the test harness" FOLDERS frontend desktop page session cli files
  FORBIDDEN "(harness|tools|platform)/")
forbid_includes(WHY "the session, which runs on every system, includes a system's helpers" FOLDERS session
  FORBIDDEN "os/")

# Every folder of `parent` (under src/) is one of a kind: none may include another's headers.
function(forbid_each_other parent why)
  file(GLOB children LIST_DIRECTORIES true ${SOURCE_DIR}/src/${parent}/*)
  set(names "")
  foreach(child ${children})
    if(IS_DIRECTORY ${child})
      get_filename_component(name ${child} NAME)
      list(APPEND names ${name})
    endif()
  endforeach()
  foreach(name ${names})
    set(others ${names})
    list(REMOVE_ITEM others ${name})
    if(others)
      list(JOIN others "|" others)
      forbid_includes(WHY "${why}" FOLDERS ${parent}/${name} FORBIDDEN "${parent}/(${others})/")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
forbid_each_other(platform "a backend includes another backend")
forbid_each_other(os "a system's helpers include another system's")
forbid_includes(WHY "a system's helpers include a backend, the game or what is built on it" FOLDERS os
  FORBIDDEN "(platform|harness|tools|services|shell|battle|settings|help|session|frontend|desktop|page|cli|image)/")
forbid_includes(WHY "the video library includes the harness, a backend or a system's helpers" FOLDERS video
  FORBIDDEN "(harness|tools|platform|os)/")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
