#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/dos.h"
#include "pc/rename_without_replacing.h"

namespace pc {

bool NameTaken(std::string_view name) {
  struct stat st;
  return lstat(ResolveDosName(name).c_str(), &st) == 0;
}

// A lock is looked for only on a regular file, opened without following a link and without
// waiting, and only if it is still the entry looked at.
NameHolder HolderOf(std::string_view name) {
  std::string path = ResolveDosName(name);
  struct stat entry;
  if (lstat(path.c_str(), &entry) != 0) return NameHolder::Nothing;
  if (S_ISDIR(entry.st_mode)) return NameHolder::Folder;
  if (!S_ISREG(entry.st_mode)) return NameHolder::Other;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return NameHolder::Other;
  struct stat opened;
  bool locked = fstat(fd, &opened) == 0 && opened.st_dev == entry.st_dev &&
                opened.st_ino == entry.st_ino && flock(fd, LOCK_EX | LOCK_NB) != 0 &&
                errno == EWOULDBLOCK;
  close(fd);
  return locked ? NameHolder::LockedFile : NameHolder::Other;
}

bool FileExists(std::string_view name) {
  struct stat st;
  return stat(ResolveDosName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int RenameFile(std::string_view from, std::string_view to) {
  std::string source = ResolveDosName(from);
  struct stat st;
  if (lstat(source.c_str(), &st) != 0) return DosErrorFromErrno(errno, true);
  // A name taken in another case is taken all the same.
  if (NameTaken(to)) return FileAlreadyExists;
  switch (RenameWithoutReplacing(source, ResolveDosName(to))) {
    case RenameResult::Renamed:
      return DosOk;
    case RenameResult::NotRenamed:
      return errno == EEXIST ? FileAlreadyExists : DosErrorFromErrno(errno, true);
    case RenameResult::UnderBothNames:
      break;
  }
  // The error that kept the old name; the names themselves tell the rest.
  return DosErrorFromErrno(errno, true);
}

std::string ProgramFolder() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ".";
  std::string path(exe, static_cast<size_t>(n));
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string CurrentFolder() {
  char folder[PATH_MAX];
  return getcwd(folder, sizeof folder) != nullptr ? folder : ".";
}

}  // namespace pc
