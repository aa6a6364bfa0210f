#include "pc/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "pc/clock.h"

namespace pc {

const char* DosErrorName(int code) {
  switch (code) {
    case FileNotFound:
      return "file not found";
    case PathNotFound:
      return "path not found";
    case TooManyOpenFiles:
      return "too many open files";
    case AccessDenied:
      return "file access denied";
    case InvalidHandle:
      return "invalid file handle";
    case NotEnoughMemory:
      return "not enough memory";
    case BadFormat:
      return "invalid program format";
    case LockViolation:
      return "lock violation";
    case DiskReadError:
      return "disk read error";
    case DiskWriteError:
      return "disk write error";
    case FileNotOpen:
      return "file not open";
    default:
      return "DOS error";
  }
}

int DosErrorFromErrno(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return FileNotFound;
    case ENOTDIR:
      return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO:
    case ENODEV:
      return AccessDenied;
    case EMFILE:
    case ENFILE:
      return TooManyOpenFiles;
    case EBADF:
      return InvalidHandle;
    case ENOMEM:
      return NotEnoughMemory;
    case ENOEXEC:
      return BadFormat;
    default:
      return writing ? DiskWriteError : DiskReadError;
  }
}

namespace {

// The entry of directory dir whose name equals part without regard to case, else part itself.
// Where names differ only in case (Linux keeps both, DOS could not), an entry spelt exactly as
// part is the one taken; failing that, the last of the others the directory lists. An exact name
// is found with one lstat, without reading the directory, as nearly every name a program opens
// is spelt as it is on disk.
std::string MatchEntry(const std::string& dir, const std::string& part) {
  if (part == "." || part == "..") return part;
  std::string entryPath = dir.empty() || dir.back() == '/' ? dir + part : dir + '/' + part;
  struct stat st;
  if (lstat(entryPath.c_str(), &st) == 0) return part;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return part;
  std::string found = part;
  while (dirent* entry = readdir(d)) {
    // Still looked for: a folder may be listed where its entries cannot be looked up.
    if (std::string_view(entry->d_name) == part) {
      found = part;
      break;
    }
    if (strcasecmp(entry->d_name, part.c_str()) == 0) found = entry->d_name;
  }
  closedir(d);
  return found;
}

// ENOENT for a name whose directory is missing is DOS's "path not found".
int OpenError(const std::string& path, bool writing) {
  int error = errno;
  if (error == ENOENT) {
    auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st;
      if (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return PathNotFound;
    }
  }
  return DosErrorFromErrno(error, writing);
}

}  // namespace

std::string ResolveDosName(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string resolved;
  size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty()) {
      std::string dir = resolved;
      if (!resolved.empty() && resolved.back() != '/') resolved += '/';
      resolved += MatchEntry(dir, part);
    }
    start = end + 1;
  }
  return resolved;
}

// O_EXCL refuses whatever holds the name, a link included, so nothing is emptied and no link is
// followed, and no FIFO or device is ever opened. Where the name is matched in another case,
// the entry found is the one refused.
int CreateNewFile(std::string_view name, DosFile& file) {
  std::string path = ResolveDosName(name);
  int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0 && errno == EEXIST) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? AccessDenied : FileAlreadyExists;
  }
  if (fd < 0) return OpenError(path, true);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    return DosErrorFromErrno(error, true);
  }
  file = {fd, true, std::string(name), st.st_dev, st.st_ino};
  return DosOk;
}

// Only a regular file is a file here: a directory, a device or a FIFO is refused as DOS refuses a
// directory. The open does not wait (for a FIFO's writer, a terminal's carrier), and the reads do.
int OpenFileForReading(std::string_view name, DosFile& file) {
  std::string path = ResolveDosName(name);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return OpenError(path, false);
  // A regular file's reads never wait, so the descriptor may stay non-blocking.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return AccessDenied;
  }
  file = {fd, false, std::string(name), st.st_dev, st.st_ino};
  return DosOk;
}

namespace {

// Cuts the file back by the bytes a failed write got in: what it held before stays as it was, with
// nothing torn after it.
void TakeBackWritten(const DosFile& file, size_t written) {
  off_t end = lseek(file.descriptor, 0, SEEK_CUR);
  if (end < static_cast<off_t>(written)) return;
  off_t start = end - static_cast<off_t>(written);
  if (ftruncate(file.descriptor, start) == 0) lseek(file.descriptor, start, SEEK_SET);
}

}  // namespace

int WriteFile(DosFile& file, const void* data, size_t length) {
  if (file.descriptor < 0) return FileNotOpen;
  const char* bytes = static_cast<const char*>(data);
  size_t written = 0;
  while (written < length) {
    ssize_t n = write(file.descriptor, bytes + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int code = n < 0 ? DosErrorFromErrno(errno, true) : DiskWriteError;
      if (written > 0) TakeBackWritten(file, written);
      return code;
    }
    written += static_cast<size_t>(n);
  }
  return DosOk;
}

int ReadFile(DosFile& file, void* data, size_t length, size_t& read) {
  read = 0;
  if (file.descriptor < 0) return FileNotOpen;
  for (;;) {
    ssize_t n = ::read(file.descriptor, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno, false);
    read = static_cast<size_t>(n);
    return DosOk;
  }
}

int CloseFile(DosFile& file) {
  if (file.descriptor < 0) return FileNotOpen;
  int fd = file.descriptor;
  file.descriptor = -1;
  // A full disk may only show when the data reaches it.
  if (std::exchange(file.forWriting, false) && fsync(fd) != 0 && errno != EINVAL &&
      errno != EROFS) {
    int error = errno;
    close(fd);
    return DosErrorFromErrno(error, true);
  }
  if (close(fd) != 0) return DosErrorFromErrno(errno, true);
  return DosOk;
}

int DuplicateFile(const DosFile& file, DosFile& copy) {
  if (file.descriptor < 0) return InvalidHandle;
  int fd = fcntl(file.descriptor, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return DosErrorFromErrno(errno, false);
  copy = {fd, false, file.name, file.device, file.inode};
  return DosOk;
}

// A file system that keeps no locks (ENOLCK, as some FUSE ones give) leaves the file unlocked, as
// it leaves the folder: that is no fault of the file's.
int LockFile(DosFile& file) {
  if (file.descriptor < 0) return InvalidHandle;
  while (flock(file.descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return LockViolation;
    if (errno == ENOLCK) return DosOk;
    if (errno != EINTR) return DosErrorFromErrno(errno, false);
  }
  return DosOk;
}

bool FileEmpty(const DosFile& file) {
  struct stat st;
  return file.descriptor >= 0 && fstat(file.descriptor, &st) == 0 && st.st_size == 0;
}

bool IsFileNamed(const DosFile& file, std::string_view name) {
  struct stat named;
  return file.descriptor >= 0 && lstat(ResolveDosName(name).c_str(), &named) == 0 &&
         named.st_dev == file.device && named.st_ino == file.inode;
}

// The runs hold it only for the moment they look and create: a lock held longer is a stranger's,
// and the names go without it rather than wait on one, since links are never followed and names
// are created with O_EXCL either way. The tries are spaced by the machine's waits, in which a
// break or a hang-up ends the program.
void LockFolderNames(DosFile& lock) {
  constexpr Nanoseconds Patience = Milliseconds(1500);
  constexpr Nanoseconds BetweenTries = Milliseconds(10);
  lock = {};
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  bool locked = false;
  try {
    Nanoseconds giveUp = -1;
    while (!(locked = flock(fd, LOCK_EX | LOCK_NB) == 0)) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) break;
      if (giveUp < 0) giveUp = Now() + Patience;
      if (Now() >= giveUp) break;
      WaitUntil(Now() + BetweenTries);
    }
  } catch (...) {
    close(fd);
    throw;
  }
  if (locked) {
    lock.descriptor = fd;
  } else {
    close(fd);
  }
}

int DeleteFile(std::string_view name) {
  if (unlink(ResolveDosName(name).c_str()) != 0) return DosErrorFromErrno(errno, true);
  return DosOk;
}

std::string ShippedCommandInterpreter() { return ProgramFolder() + "/command"; }

std::string GetEnvironment(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (const char* value = std::getenv(upper.c_str())) return value;
  if (upper == "COMSPEC") return std::string(DefaultComspec);
  return {};
}

namespace {

// Taken as the program loads, before its main can change the folder.
const std::string StartFolder = CurrentFolder();

}  // namespace

// A relative name is never looked up in the folder the program works in: that may be an apply
// folder where a caller's files are. It names a file of the folder the program was started from,
// or else one beside the program.
std::string ProgramPath(std::string_view path) {
  if (path.size() == DefaultComspec.size() &&
      strncasecmp(path.data(), DefaultComspec.data(), path.size()) == 0)
    return ShippedCommandInterpreter();
  if (path.empty() || path[0] == '/' || path[0] == '\\') return ResolveDosName(path);
  std::string fromStart = ResolveDosName(StartFolder + "/" + std::string(path));
  struct stat st;
  if (stat(fromStart.c_str(), &st) == 0) return fromStart;
  return ResolveDosName(ProgramFolder() + "/" + std::string(path));
}

std::vector<std::string> TailWords(std::string_view tail) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    size_t start = i;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') ++i;
    if (i > start) words.emplace_back(tail.substr(start, i - start));
  }
  return words;
}

}  // namespace pc
