#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos.h"
#include "rename_without_replacing.h"

namespace pc {

namespace {

// Anything at all holds the name: a file, a directory, a link.
bool NameTaken(std::string_view name) {
  struct stat st;
  return lstat(ResolveDosName(name).c_str(), &st) == 0;
}

}  // namespace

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
  if (RenameWithoutReplacing(source, ResolveDosName(to))) return DosOk;
  return errno == EEXIST ? FileAlreadyExists : DosErrorFromErrno(errno, true);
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
