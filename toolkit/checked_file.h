// The programs' files and file names, on DOS's services. Each operation that fails ends the
// program with the run-time error that names its DOS code, as a program that leaves I/O checking
// on ends; the exit steps run.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "../pc/dos.h"

namespace kuv {

// The DOS codes the programs name, as plain numbers.
inline constexpr int DosOk = pc::DosOk;
inline constexpr int AccessDenied = pc::AccessDenied;

using File = pc::DosFile;

// The run-time error of a failed operation, on the file of that DOS name where it was on one.
[[noreturn]] void RunTimeError(int code, std::string_view file = {});

inline bool IsOpen(const File& file) { return file.descriptor >= 0; }
// Creates the file, or empties an existing one of that name (matched without regard to case).
void Create(File& file, std::string_view name);
void OpenToRead(File& file, std::string_view name);
// Writes all of data.
void Write(File& file, const void* data, size_t length);
// Up to length bytes; 0 at the end of the file. A pending break ends the program first.
size_t Read(File& file, void* data, size_t length);
void Close(File& file);
// Closes the file if it is open and reports nothing, as DOS closes a program's files at its end.
void CloseQuietly(File& file);

using pc::FileExists;
// The host's path of a file of that name (matched without regard to case): for a main that hands
// the file on to its host.
inline std::string HostPath(std::string_view name) { return pc::ResolveDosName(name); }
// The DOS code that opening the file to read fails with, or DosOk; nothing stays open. For a file
// the user names, so that a wrong name is told at once, not when the program gets to it.
int ReadableError(std::string_view name);
using pc::DosErrorName;
// The host folder that holds the running program, and the current one.
using pc::ProgramFolder;
using pc::CurrentFolder;
// Renames as DOS does, from matched without regard to case, unless the new name is taken: then
// false.
bool RenameIfFree(std::string_view from, std::string_view to);

}  // namespace kuv
