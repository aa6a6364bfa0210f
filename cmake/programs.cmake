# The release pack's programs. KUV_PACK_DIR is the pack folder, where the programs find what ships
# beside them; target programs is what ./run builds to run them.
set(KUV_PACK_DIR ${CMAKE_BINARY_DIR}/pack)
# Where the pack's door units and sshd part expect the pack, and applygen's applications.
set(KUV_DOOR_DIR "/opt/kuv" CACHE STRING "Where the door units and sshd part find the pack")
set(KUV_DOOR_APPLY_DIR "/srv/kuv/applications" CACHE STRING
    "Where the door units have applygen keep applications")
set(KUV_SYSTEM_APPLY_DIR "/var/lib/kuv/applications" CACHE STRING
    "Where an installed system's door units have applygen keep applications")
file(MAKE_DIRECTORY ${KUV_PACK_DIR})

# An installed system keeps the programs in bin/, the window module in lib/kuv/ and what the
# programs read in share/kuv/ (GNUInstallDirs, below the install prefix). The programs find the
# module and the data from their own folder, after the pack folder's place beside them, so an
# install works under any prefix and in a staging folder.
include(GNUInstallDirs)
set(KUV_INSTALL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/kuv)
set(KUV_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kuv)
file(RELATIVE_PATH KUV_MODULE_FROM_PROGRAMS /${CMAKE_INSTALL_BINDIR} /${KUV_INSTALL_MODULE_DIR})
file(RELATIVE_PATH KUV_DATA_FROM_PROGRAMS /${CMAKE_INSTALL_BINDIR} /${KUV_INSTALL_DATA_DIR})
add_custom_target(programs)

function(kuv_pack_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KUV_PACK_DIR})
  add_dependencies(programs ${target})
endfunction()

# A program folder: every source beside the mains is the program's library <name>_lib; main.cpp
# makes the program in the pack folder, on the host the user has; web_main.cpp is its page's
# (the web build's).
function(kuv_program name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp
                           ${CMAKE_CURRENT_SOURCE_DIR}/web_main.cpp)
  add_library(${name}_lib STATIC ${sources})
  target_link_libraries(${name}_lib PUBLIC toolkit)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib user_host)
  kuv_pack_program(${name})
endfunction()
