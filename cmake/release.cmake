# The release's date: the time of the last commit, so that the same tree makes the same man pages
# and tarballs (SOURCE_DATE_EPOCH for the tools that read it). A tree from the source tarball has
# no history; git archive wrote the commit's time into commit_time.txt for it.
file(READ ${CMAKE_CURRENT_LIST_DIR}/commit_time.txt KUV_RELEASE_EPOCH)
string(STRIP "${KUV_RELEASE_EPOCH}" KUV_RELEASE_EPOCH)
if(NOT KUV_RELEASE_EPOCH MATCHES "^[0-9]+$")
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE KUV_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  execute_process(COMMAND git rev-parse --absolute-git-dir WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE git_folder OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # A new commit configures again, for the new date.
  if(EXISTS "${git_folder}/logs/HEAD")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_folder}/logs/HEAD)
  endif()
endif()
if(NOT KUV_RELEASE_EPOCH MATCHES "^[0-9]+$")
  # Neither: a copy without its history, dated when it is configured (or by SOURCE_DATE_EPOCH).
  string(TIMESTAMP KUV_RELEASE_EPOCH "%s" UTC)
endif()
set(saved "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${KUV_RELEASE_EPOCH})
string(TIMESTAMP KUV_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KUV_RELEASE_YEAR "%Y" UTC)
string(TIMESTAMP KUV_RELEASE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved}")
