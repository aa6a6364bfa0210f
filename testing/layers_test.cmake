# Each folder includes only what it stands on, and nothing below the programs includes a program.
# For each source of cli/, pc/, toolkit/ and hosts/, every "..." include is named from the tree's
# root, and its top folder must be one the source's folder may see; the tests there may see the
# hosts (they run on the headless one), testing/ and tools/ too, and never applygen/, newsview/ or
# pack/.
#   cmake -DSOURCE_DIR=<project> -P <this file>
cmake_policy(VERSION 3.25)
set(sees_cli cli)
set(sees_pc pc)
set(sees_toolkit toolkit pc cli)
set(sees_hosts hosts pc cli)
set(test_also_sees hosts testing tools)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/cli/*.cpp" "${SOURCE_DIR}/cli/*.h"
     "${SOURCE_DIR}/pc/*.cpp" "${SOURCE_DIR}/pc/*.h" "${SOURCE_DIR}/toolkit/*.cpp"
     "${SOURCE_DIR}/toolkit/*.h" "${SOURCE_DIR}/hosts/*.cpp" "${SOURCE_DIR}/hosts/*.h")
set(failures "")
foreach(name IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${name}")
  set(allowed ${sees_${folder}})
  if(name MATCHES "/(tests|fuzz)/")
    list(APPEND allowed ${test_also_sees})
  endif()
  file(STRINGS "${SOURCE_DIR}/${name}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" included "${line}")
    if(NOT EXISTS "${SOURCE_DIR}/${included}")
      string(APPEND failures "${name} includes ${included}, which is not named from the root\n")
      continue()
    endif()
    set(header "${included}")
    string(REGEX MATCH "^[^/]+" top "${header}")
    if(NOT top IN_LIST allowed)
      string(APPEND failures "${name} includes ${header}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes that run up the layers:\n${failures}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources include only what their folder stands on")
