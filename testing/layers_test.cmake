# Each folder includes only what it stands on: no include runs up the layers, and nothing the
# programs stand on includes a program. Every source of the tree is read, each tool under tools/
# a layer of its own; every "..." include is named from the tree's root (a generated header from
# the build folder's), and its top folder must be one the source's folder may see. A folder's
# tests and fuzz targets may see the hosts (they run on the headless one), testing/ and the
# screenshot tool's pictures too, and never a program or pack/ that they are not part of.
#   cmake -DSOURCE_DIR=<project> -DBINARY_DIR=<build folder> -P <this file>
cmake_policy(VERSION 3.25)
# Bottom up, each folder and what it may see, itself first.
set(sees_cli cli)
set(sees_pc pc cli)
set(sees_toolkit toolkit pc cli)
set(sees_hosts hosts pc cli)
set(sees_testing testing hosts toolkit pc cli)
set(sees_tools/font tools/font pc)
set(sees_tools/packer tools/packer toolkit pc cli)
set(sees_tools/scriptc tools/scriptc)
set(sees_tools/command tools/command pc cli)
set(sees_applygen applygen hosts toolkit pc cli)
set(sees_newsview newsview hosts toolkit pc cli)
set(sees_tools/screenshot tools/screenshot applygen newsview tools/packer hosts toolkit pc cli)
set(sees_tools/bench tools/bench testing hosts toolkit pc cli)
set(sees_tools/start_bench tools/start_bench testing hosts toolkit pc cli)
set(sees_pack pack tools/screenshot applygen newsview testing hosts toolkit pc cli)
set(tests_also_see hosts testing tools/screenshot)

# The sources of every folder but the build folders and the web tests' npm packages.
file(GLOB tops RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(sources "")
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${top}" OR top MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${top}/*.cpp"
       "${SOURCE_DIR}/${top}/*.h")
  list(FILTER found EXCLUDE REGEX "/node_modules/")
  list(APPEND sources ${found})
endforeach()

# A source's layer: its top folder, or under tools/ its tool's.
function(layer_of name result)
  string(REGEX MATCH "^tools/[^/]+|^[^/]+" layer "${name}")
  set(${result} "${layer}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(name IN LISTS sources)
  layer_of("${name}" folder)
  if(NOT DEFINED sees_${folder})
    string(APPEND failures "${name} is in ${folder}/, which has no place among the layers\n")
    continue()
  endif()
  set(allowed ${sees_${folder}})
  if(name MATCHES "/(tests|fuzz)/")
    list(APPEND allowed ${tests_also_see})
  endif()
  file(STRINGS "${SOURCE_DIR}/${name}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header "${line}")
    if(NOT EXISTS "${SOURCE_DIR}/${header}" AND NOT EXISTS "${BINARY_DIR}/${header}")
      string(APPEND failures "${name} includes ${header}, which is not named from the root\n")
      continue()
    endif()
    layer_of("${header}" top)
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
