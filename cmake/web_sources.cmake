# The web build (pack/site/CMakeLists.txt) compiles the same sources as this one, for another
# machine. Included once the whole project is read, this writes the sources and include folders
# of each library the web build takes to <build>/web_sources.cmake, absolute, the generated ones
# among them, with the version and the end image's settings that the site's pages name too.
function(kuv_write_web_sources)
  # The pages show the VGA picture: without the font there are none.
  if(NOT TARGET host_picture)
    return()
  endif()
  string(CONCAT text "set(KUV_VERSION \"${PROJECT_VERSION}\")\n"
                     "set(KUV_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")\n")
  foreach(setting KUV_BOARD_LINE KUV_GUEST_LOGIN)
    string(APPEND text "set(${setting} [==[${${setting}}]==])\n")
  endforeach()
  foreach(library cli pc pc_tables host_picture host_speaker_tone toolkit pc_command applygen_lib
                  newsview_lib)
    # A program's packed images are object libraries of their own, linked into its library.
    set(parts ${library})
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(TARGET ${link})
        get_target_property(type ${link} TYPE)
        if(type STREQUAL "OBJECT_LIBRARY")
          list(APPEND parts ${link})
        endif()
      endif()
    endforeach()
    set(sources "")
    set(folders "")
    foreach(part IN LISTS parts)
      get_target_property(part_sources ${part} SOURCES)
      get_target_property(part_dir ${part} SOURCE_DIR)
      foreach(source IN LISTS part_sources)
        if(source MATCHES "\\.cpp$")
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${part_dir})
          list(APPEND sources ${source})
        endif()
      endforeach()
      get_target_property(part_folders ${part} INCLUDE_DIRECTORIES)
      if(part_folders)
        list(APPEND folders ${part_folders})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    string(APPEND text "set(${library}_sources \"${sources}\")\n"
                       "set(${library}_folders \"${folders}\")\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/web_sources.cmake.new "${text}")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/web_sources.cmake.new ${CMAKE_BINARY_DIR}/web_sources.cmake
       ONLY_IF_DIFFERENT)
endfunction()
kuv_write_web_sources()
