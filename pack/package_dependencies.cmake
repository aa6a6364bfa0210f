# Read by cpack as it starts: the package's Depends from dpkg-shlibdeps on the programs alone, as
# Debian's own packages get theirs. The window module is left out, so that SDL2 is only
# recommended: a program opens the module only for a window.
set(folder ${CPACK_PACKAGE_DIRECTORY}/shlibdeps)
file(REMOVE_RECURSE ${folder})
# dpkg-shlibdeps reads the package from debian/control; it warns that the programs are not yet
# in the package's folder, which does not change what they need.
file(WRITE ${folder}/debian/control "Source: kuv-pack\n\nPackage: kuv-pack\nArchitecture: any\n")
execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_KUV_PROGRAMS}
                WORKING_DIRECTORY ${folder} OUTPUT_VARIABLE found ERROR_VARIABLE said
                RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${CPACK_KUV_PROGRAMS}: ${said}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${found}")
# The account and the folder of applications come from systemd's sysusers.d and tmpfiles.d.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", systemd | systemd-standalone-sysusers"
              ", systemd | systemd-standalone-tmpfiles")
