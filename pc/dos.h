// DOS's file, environment and program services on the host's file system and processes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// DOS error codes, as the services report them.
enum DosError : int {
  DosOk = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  NotEnoughMemory = 8,
  BadFormat = 11,
  LockViolation = 33,
  FileAlreadyExists = 80,
  DiskReadError = 100,
  DiskWriteError = 101,
  FileNotOpen = 103,
};
const char* DosErrorName(int code);
// The DOS code for a host errno, for a read or a write where that matters.
int DosErrorFromErrno(int error, bool writing);

// The host path for a DOS file name: backslashes become slashes, and each part of the name is the
// existing directory entry that matches it without regard to case, if there is one.
std::string ResolveDosName(std::string_view name);

struct DosFile {
  int descriptor = -1;
  bool forWriting = false;  // only then does the close wait for the data to reach the disk
  std::string name;         // the DOS name it was opened by, for the reports of its failures
  // Which file it is, taken as it opens: a page's file system finds an open file by its name.
  uint64_t device = 0;
  uint64_t inode = 0;
};
// Creates a new file, as DOS's "create new file" does: never over anything that holds the name
// (matched without regard to case), be it a file, a link (dangling or not), a device or a FIFO
// (FileAlreadyExists) or a folder (AccessDenied), and never through a link.
int CreateNewFile(std::string_view name, DosFile& file);
int OpenFileForReading(std::string_view name, DosFile& file);
// Writes all of data or fails; a short write (a full disk, the file size limit) is a write error,
// and what it got in is taken back, so that the file ends where it did before.
int WriteFile(DosFile& file, const void* data, size_t length);
// Reads up to length bytes; read is 0 at the end of the file.
int ReadFile(DosFile& file, void* data, size_t length, size_t& read);
int CloseFile(DosFile& file);
// A second handle on the open file, as DOS's duplicate handle: it keeps the file open, and a lock
// on it, after the first is closed.
int DuplicateFile(const DosFile& file, DosFile& copy);
// Locks the whole file for this run until its last handle closes; LockViolation, at once, when
// another run holds it locked. Locks bind only the runs that lock; on a file system that keeps
// none (ENOLCK) the file goes unlocked.
int LockFile(DosFile& file);
// The open file has no content.
bool FileEmpty(const DosFile& file);
// The name (matched without regard to case) is the open file's own, not a link to it or a copy.
bool IsFileNamed(const DosFile& file, std::string_view name);
// While the lock is held no other run looks at the folder's names and then creates one: what one
// run found free stays free until it has created it. Taken on the current folder; CloseFile ends
// it. A folder that cannot be opened or locked goes without (the lock stays closed), and so does
// one whose lock another holds for longer than a run would (a second and a half of the machine's
// waits, which a break ends).
void LockFolderNames(DosFile& lock);
int DeleteFile(std::string_view name);
// A file of that name (matched without regard to case) is there to read: a regular file, or a
// link to one; not a directory or a device, as DOS's search for a file finds none of them.
bool FileExists(std::string_view name);
// Anything at all holds the name (matched without regard to case): a file, a folder, a device,
// a link, dangling or not. Names to create are chosen by this.
bool NameTaken(std::string_view name);
// What holds a name, looked at without following a link.
enum class NameHolder {
  Nothing,
  Folder,
  LockedFile,  // a regular file that a live run holds locked (LockFile)
  Other,       // any other entry: an unlocked file, a link, a device, a FIFO
};
NameHolder HolderOf(std::string_view name);
// Renames as DOS does: from matched without regard to case, and never over a name that is taken
// (FileAlreadyExists).
int RenameFile(std::string_view from, std::string_view to);

// The environment. Names are upper-cased. COMSPEC, when the process environment has none, is
// DefaultComspec: the command interpreter that ships beside the programs, under a DOS name short
// enough for any install folder (DOS paths end at 79 characters).
std::string GetEnvironment(std::string_view name);
inline constexpr std::string_view DefaultComspec = "C:\\COMMAND.COM";
std::string ShippedCommandInterpreter();
// The host folder that holds the running program.
std::string ProgramFolder();
// The host folder the program works in, where its DOS names without a folder are.
std::string CurrentFolder();
// The host path of a program: DefaultComspec, in any case, is the shipped interpreter; a relative
// path is taken from the folder the program was started from, or else from beside the program,
// never from the current folder once the program has changed it.
std::string ProgramPath(std::string_view path);

// Runs the program at path with the command tail split on blanks into arguments, never through a
// shell, and waits for it. What it prints goes to the emulated screen at the cursor.
int Execute(std::string_view path, std::string_view tail);
// A command tail's arguments: its words between blanks.
std::vector<std::string> TailWords(std::string_view tail);

}  // namespace pc
