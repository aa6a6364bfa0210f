// The page's file system is its own: nothing else can make the target between the look and the
// rename, so looking first refuses an existing target as surely as one step would.
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "pc/rename_without_replacing.h"

namespace pc {

RenameResult RenameWithoutReplacing(const std::string& from, const std::string& to) {
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return RenameResult::NotRenamed;
  }
  return rename(from.c_str(), to.c_str()) == 0 ? RenameResult::Renamed : RenameResult::NotRenamed;
}

}  // namespace pc
