/*
 * Runs newsview's own art display on a headless machine and returns the captured screen. The art
 * is copied under the fixed name into a temporary folder, which is the process's current folder
 * during the run, so nothing else may rely on relative paths meanwhile.
 */
#include "tools/screenshot/ansi_source.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "newsview/art_file.h"
#include "toolkit/console.h"
#include "hosts/headless/headless_host.h"
#include "newsview/tick_timer.h"

namespace tools::screenshot {

using toolkit::ClearScreen;
using toolkit::InitConsole;
using toolkit::SetBackground;
using toolkit::SetCursorShape;

namespace fs = std::filesystem;

pc::ShownScreen ScreenOfAnsiFile(const std::string& path) {
  if (!fs::is_regular_file(path)) throw std::runtime_error(path + ": no such file");
  // newsview reads its art under its one name from the current folder.
  char pattern[] = "/tmp/kuv_screenshot.XXXXXX";
  // mkdtemp writes the folder's name over the X's, so pattern has to be a writable array.
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a working folder");
  fs::path folder = pattern;
  fs::path previous = fs::current_path();
  // The copy comes before the change of folder because path may be relative to the old one.
  fs::copy_file(path, folder / newsview::ArtFileName);
  fs::current_path(folder);
  pc::Machine machine;
  hosts::HeadlessHost host;
  pc::ShownScreen screen;
  pc::ProgramResult result = host.RunOn(machine, [&] {
    InitConsole();
    newsview::InstallTickTimer();
    SetCursorShape(pc::HiddenCursor);
    SetBackground(0);
    ClearScreen();
    newsview::ShowArtFile();
    screen = pc::CaptureScreen(pc::FrameAt(pc::Now()));
  });
  fs::current_path(previous);
  fs::remove_all(folder);
  if (result.exitCode != 0) throw std::runtime_error(path + ": " + result.runTimeError);
  return screen;
}

}  // namespace tools::screenshot
