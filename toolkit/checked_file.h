// The programs' files and file names, on DOS's services. Each operation that fails ends the
// program with the run-time error that names its DOS code, as a program that leaves I/O checking
// on ends; the exit steps run.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace toolkit {

// The DOS codes the programs name, as plain numbers.
inline constexpr int DosOk = pc::DosOk;
inline constexpr int AccessDenied = pc::AccessDenied;

using File = pc::DosFile;

// The run-time error of a failed operation, on the file of that DOS name where it was on one.
[[noreturn]] void RunTimeError(int code, std::string_view file = {});

inline bool IsOpen(const File& file) { return file.descriptor >= 0; }
// Creates a new file; false when anything but a folder holds the name already (a file, a link,
// a device), in any case. Nothing is emptied or reached through a link.
bool CreateIfFree(File& file, std::string_view name);
void OpenToRead(File& file, std::string_view name);
// Writes all of data.
void Write(File& file, const void* data, size_t length);
// Up to length bytes; 0 at the end of the file. A pending break ends the program first.
size_t Read(File& file, void* data, size_t length);
void Close(File& file);
// Closes the file if it is open and reports nothing, as DOS closes a program's files at its end.
void CloseQuietly(File& file);
// A second handle on the open file that keeps it open after the first is closed.
void Duplicate(const File& file, File& copy);
// Locks the file for this run until its last handle closes; another run's lock on it is the
// run-time error "lock violation".
void Lock(File& file);
// The open file holds nothing (yet).
using pc::FileEmpty;
// The name is the open file's own (matched without regard to case), not a link to it.
using pc::IsFileNamed;
// Held while a name is looked for and created, so that no other run takes it meanwhile.
using pc::LockFolderNames;
// Removes the name; reports nothing.
void DeleteQuietly(std::string_view name);

using pc::FileExists;
// The host's path of a file of that name (matched without regard to case): for a main that hands
// the file on to its host.
inline std::string HostPath(std::string_view name) { return pc::ResolveDosName(name); }
// The DOS code that opening the file to read fails with, or DosOk; nothing stays open. For a file
// the user names, so that a wrong name is told at once, not when the program gets to it.
int ReadableError(std::string_view name);
using pc::DosErrorName;
using pc::HolderOf;
using pc::NameHolder;
using pc::NameTaken;
// The host folder that holds the running program, and the current one.
using pc::ProgramFolder;
using pc::CurrentFolder;
// Renames as DOS does, from matched without regard to case, unless the new name is taken
// (NameTaken) or nothing holds the old one any more (Gone).
enum class Renamed { Done, NameTaken, Gone };
Renamed RenameIfFree(std::string_view from, std::string_view to);

}  // namespace toolkit
