#include "checked_file.h"

#include "../pc/program.h"

namespace kuv {

namespace {

void Check(int code) {
  if (code != DosOk) RunTimeError(code);
}

}  // namespace

void RunTimeError(int code) { pc::RunTimeError(code); }

bool CreateIfFree(File& file, std::string_view name) {
  int error = pc::CreateNewFile(name, file);
  if (error == pc::FileAlreadyExists) return false;
  Check(error);
  return true;
}

void OpenToRead(File& file, std::string_view name) { Check(pc::OpenFileForReading(name, file)); }

void Write(File& file, const void* data, size_t length) {
  Check(pc::WriteFile(file, data, length));
}

// As DOS does with BREAK on, a read looks for Ctrl-Break first: no file, however long, keeps a
// break waiting.
size_t Read(File& file, void* data, size_t length) {
  pc::ConsoleCheckpoint();
  size_t read;
  Check(pc::ReadFile(file, data, length, read));
  return read;
}

void Close(File& file) { Check(pc::CloseFile(file)); }

void CloseQuietly(File& file) {
  if (IsOpen(file)) pc::CloseFile(file);
}

void Duplicate(const File& file, File& copy) { Check(pc::DuplicateFile(file, copy)); }

void Lock(File& file) { Check(pc::LockFile(file)); }

void DeleteQuietly(std::string_view name) { pc::DeleteFile(name); }

bool RenameIfFree(std::string_view from, std::string_view to) {
  int error = pc::RenameFile(from, to);
  if (error == pc::FileAlreadyExists) return false;
  Check(error);
  return true;
}

}  // namespace kuv
