# SPDX-License-Identifier: MIT
# The page's icons in the source tree are what the icon generator draws: it draws them again into a
# scratch folder and each must be the same file, byte for byte.
#   cmake -DTOOL=bumbarabanovka-icon -DSOURCE=src/platform/web -DWORK=DIR -P check_web_icons.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${TOOL} --web ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the icon generator failed: ${status}")
endif()
file(GLOB drawn RELATIVE ${WORK}/icons ${WORK}/icons/*.png)
file(GLOB kept RELATIVE ${SOURCE}/icons ${SOURCE}/icons/*.png)
list(SORT drawn)
list(SORT kept)
if(NOT drawn STREQUAL kept)
  message(FATAL_ERROR "the generator draws ${drawn}, the page keeps ${kept}")
endif()
foreach(icon ${drawn})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/icons/${icon} ${SOURCE}/icons/${icon}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${SOURCE}/icons/${icon} is not what the generator draws: "
                        "bumbarabanovka-icon --web ${SOURCE} draws it again")
  endif()
endforeach()
