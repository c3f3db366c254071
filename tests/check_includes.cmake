# SPDX-License-Identifier: MIT
# Fails when a file includes what its layer must not see: the core (services, shell, battle,
# settings, help) no platform header and nothing of the backends, the harness, the front-ends,
# the PNG files or the tools; the services nothing of the game built on them; the headless backend
# nothing of the game; no backend anything of another; what the players get (the backends, the
# front-ends' layers, the session) nothing of the test harness or the headless backend.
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

set(core services shell battle settings help)
forbid_includes(WHY "a platform header outside src/platform" FOLDERS ${core}
  FORBIDDEN "(SDL|unistd\\.h|windows\\.h|emscripten|sys/|X11/|pthread\\.h|thread>|ctime>|time\\.h)")
forbid_includes(WHY "the core includes what is built on it" FOLDERS ${core}
  FORBIDDEN "(platform|harness|session|frontend|desktop|page|cli|files|image|tools)/")
forbid_includes(WHY "the services include the game" FOLDERS services
  FORBIDDEN "(shell|battle|settings|help)/")
forbid_includes(WHY "the headless backend includes the game" FOLDERS platform/headless
  FORBIDDEN "(shell|battle|settings|help|harness|tools)/")
forbid_includes(WHY "a backend includes the test harness" FOLDERS platform
  FORBIDDEN "(harness|tools)/")
forbid_includes(WHY "what the players get includes the test harness" FOLDERS frontend desktop page session cli files
  FORBIDDEN "(harness|tools|platform)/")
set(backends headless sdl web)
foreach(backend ${backends})
  set(others ${backends})
  list(REMOVE_ITEM others ${backend})
  list(JOIN others "|" others)
  forbid_includes(WHY "a backend includes another backend" FOLDERS platform/${backend}
    FORBIDDEN "platform/(${others})/")
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
