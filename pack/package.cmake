# The Debian package of an installed system (./run deb: cpack in the build folder), made by
# CPack's DEB generator from the install rules' default component. Its dependencies come from
# dpkg-shlibdeps on the programs when the package is made (package_dependencies.cmake); the
# window module's SDL2 is only recommended, since only a window needs it.
set(KUV_MAINTAINER "KuV release pack <kuv@example.org>" CACHE STRING
    "The Debian package's maintainer, as Name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kuv-pack)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KuV release pack: application generator and newsletter viewer")
# The long description; CPack indents its lines and makes the empty line " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The ANSI-art group KuV's monthly release pack, rebuilt for Linux: applygen,
the application generator, which writes an applicant's answers to a .kuv
file; newsview, the newsletter viewer, which speaks the month's news and
shows the featured ANSI art. Both run on an emulated PC in 80x25 colour text
mode, shown in a terminal, in a window (SDL2) or to a BBS caller as doors.

The package ships socket units that serve the doors over telnet (off until
enabled), the account kuv and the folder of applications
/var/lib/kuv/applications, and an example sshd part for callers by SSH.")
set(CPACK_PACKAGE_CONTACT "${KUV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The install rules see /usr as their prefix (the door units name /usr/bin), the staging folder
# as DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};kuv_pack;system;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
# The programs as built, which dpkg-shlibdeps reads.
set(CPACK_KUV_PROGRAMS ${KUV_PACK_DIR}/applygen ${KUV_PACK_DIR}/newsview ${KUV_PACK_DIR}/command)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_dependencies.cmake)

# The maintainer scripts: the account and the folder made on install, the units known to
# systemd; the applications are left on removal.
foreach(script postinst prerm postrm)
  configure_file(debian/${script}.in ${CMAKE_CURRENT_BINARY_DIR}/debian/${script} @ONLY)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/${script})
endforeach()

# Debian's changelog and copyright, in share/doc/kuv-pack.
configure_file(debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog @ONLY)
configure_file(debian/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog >
          ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog)
add_custom_target(package_changelog DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
add_dependencies(programs package_changelog)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kuv-pack COMPONENT system)

include(CPack)
