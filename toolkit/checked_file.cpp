#include "toolkit/checked_file.h"

#include "pc/program.h"

namespace toolkit {

namespace {

void Check(int code, std::string_view file) {
  if (code != DosOk) RunTimeError(code, file);
}

}  // namespace

void RunTimeError(int code, std::string_view file) { pc::RunTimeError(code, file); }

bool CreateIfFree(File& file, std::string_view name) {
  int error = pc::CreateNewFile(name, file);
  if (error == pc::FileAlreadyExists) return false;
  Check(error, name);
  return true;
}

void OpenToRead(File& file, std::string_view name) {
  Check(pc::OpenFileForReading(name, file), name);
}

void Write(File& file, const void* data, size_t length) {
  Check(pc::WriteFile(file, data, length), file.name);
}

// As DOS does with BREAK on, a read looks for Ctrl-Break first: no file, however long, keeps a
// break waiting.
size_t Read(File& file, void* data, size_t length) {
  pc::ConsoleCheckpoint();
  size_t read;
  Check(pc::ReadFile(file, data, length, read), file.name);
  return read;
}

// The name is kept for the report: closing forgets the descriptor, not the file.
void Close(File& file) { Check(pc::CloseFile(file), file.name); }

void CloseQuietly(File& file) {
  if (IsOpen(file)) pc::CloseFile(file);
}

int ReadableError(std::string_view name) {
  File file;
  int error = pc::OpenFileForReading(name, file);
  if (error == DosOk) pc::CloseFile(file);
  return error;
}
void Duplicate(const File& file, File& copy) { Check(pc::DuplicateFile(file, copy), file.name); }

void Lock(File& file) { Check(pc::LockFile(file), file.name); }

void DeleteQuietly(std::string_view name) { pc::DeleteFile(name); }

Renamed RenameIfFree(std::string_view from, std::string_view to) {
  int error = pc::RenameFile(from, to);
  if (error == pc::FileAlreadyExists) return Renamed::NameTaken;
  if (error == pc::FileNotFound) return Renamed::Gone;
  Check(error, from);
  return Renamed::Done;
}

}  // namespace toolkit
