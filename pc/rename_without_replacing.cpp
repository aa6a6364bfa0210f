#include "pc/rename_without_replacing.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

// renameat2 refuses an existing target in one step; where the file system cannot do that, a
// hard link fails on one just as well. When the old name then cannot be removed the new one is
// taken back, so that the file keeps the name it had; only when that fails too has it both.
RenameResult RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return RenameResult::Renamed;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return RenameResult::NotRenamed;
  if (link(from.c_str(), to.c_str()) != 0) return RenameResult::NotRenamed;
  if (unlink(from.c_str()) == 0) return RenameResult::Renamed;
  int error = errno;
  bool takenBack = unlink(to.c_str()) == 0;
  errno = error;
  return takenBack ? RenameResult::NotRenamed : RenameResult::UnderBothNames;
}

}  // namespace pc
