// A whole art file as newsview reads it from the current folder: through the line cutter and the
// renderer, a line a tick. The screen's invariants hold after every line, the file is read to its
// end (or its Ctrl-Z) in one tick a line, and reading it never fails. Its options cap inputs at
// 1024 bytes: eight of the reader's 128-byte reads and four of its longest lines, every way a line
// can meet the end of a read.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "newsview/art_file.h"
#include "newsview/tick_timer.h"
#include "hosts/headless/headless_machine.h"
#include "toolkit/console.h"
#include "toolkit/fuzz/screen_invariants.h"

namespace newsview {

namespace {

// The program runs in a folder of its own, in memory where the machine has a RAM disk, with
// each input as its art file. The fuzzer's own folder is the working folder between runs, so
// that its corpus and findings land where it was told; a sanitizer's finding inside a run is
// written to the art folder unless the fuzzer was given an absolute -artifact_prefix.
std::filesystem::path ArtFolderPath;
int ArtFolder = -1;
int FuzzerFolder = -1;

void RemoveArtFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ArtFolderPath, ignored);
}

void MakeArtFolder() {
  std::filesystem::path parent = "/dev/shm";
  if (!std::filesystem::is_directory(parent)) parent = std::filesystem::temp_directory_path();
  std::string pattern = (parent / "kuv_art_fuzz.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  ArtFolderPath = pattern;
  std::atexit(RemoveArtFolder);
  ArtFolder = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FuzzerFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (ArtFolder < 0 || FuzzerFolder < 0) std::abort();
}

// Open for the fuzzer's life: an input is one system call, two when it is shorter than the one
// before (the cut frees the pages the next longer input would have to take again).
void WriteArtFile(const uint8_t* data, size_t size) {
  static const int File =
      openat(ArtFolder, ArtFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  static size_t FileSize = 0;
  if (File < 0 || pwrite(File, data, size, 0) != static_cast<ssize_t>(size) ||
      (size < FileSize && ftruncate(File, static_cast<off_t>(size)) != 0))
    std::abort();
  FileSize = size;
}

// The lines the reader makes of the file: each ends at a CR (an LF straight after it is part of
// the line end), the last one at the end of the file or its first Ctrl-Z.
size_t LinesOf(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 26) size = i;
  }
  size_t lines = 0;
  for (size_t at = 0; at < size;) {
    ++lines;
    while (at < size && data[at] != '\r') ++at;
    if (at < size) ++at;
    if (at < size && data[at] == '\n') ++at;
  }
  return lines;
}

// The program's steps up to its art file.
void ShowArt() {
  toolkit::InitConsole();
  InstallTickTimer();
  ShowArtFile();
}

}  // namespace

}  // namespace newsview

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  newsview::MakeArtFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  newsview::WriteArtFile(data, size);
  hosts::HeadlessMachine host;
  size_t ticks = 0;
  bool invariantsHeld = true;
  // Time moves on only in the wait after each line.
  host.onAdvance = [&](pc::Nanoseconds, pc::Nanoseconds) {
    invariantsHeld = invariantsHeld && toolkit::ScreenInvariantsHold();
    ++ticks;
  };
  if (fchdir(newsview::ArtFolder) != 0) std::abort();
  pc::ProgramResult result = host.Run(newsview::ShowArt);
  if (fchdir(newsview::FuzzerFolder) != 0) std::abort();
  if (!invariantsHeld || result.exitCode != 0 || ticks != newsview::LinesOf(data, size))
    std::abort();
  return 0;
}
