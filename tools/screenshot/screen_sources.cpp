#include "tools/screenshot/screen_sources.h"

#include <optional>

#include "toolkit/console.h"
#include "toolkit/packed_screen.h"
#include "tools/packer/screen_encoder.h"

namespace tools::screenshot {

using toolkit::ClearScreen;
using toolkit::ScreenBuffer;
using toolkit::SetBackground;
using toolkit::SetCursorShape;
using toolkit::UnpackScreen;

pc::ShownScreen ScreenOfArtSource(const std::string& source) {
  std::vector<uint8_t> packed = packer::EncodeScreen(packer::ParseArt(source));
  pc::Machine machine;
  hosts::HeadlessHost host;
  pc::ShownScreen screen;
  host.RunOn(machine, [&] {
    SetCursorShape(pc::HiddenCursor);
    SetBackground(0);
    ClearScreen();
    UnpackScreen(packed, ScreenBuffer(), static_cast<uint16_t>(packed.size()));
    screen = pc::CaptureScreen(0);
  });
  return screen;
}

pc::ShownScreen ScreenOfRun(void (*program)(), pc::Nanoseconds at,
                            const std::vector<TimedKey>& keys) {
  pc::Machine machine;
  hosts::HeadlessHost host;
  for (const TimedKey& key : keys) host.KeyAt(key.at, key.keyword);
  std::optional<pc::ShownScreen> screen;
  // The screen stands still between two advances of the clock, so the one before the advance
  // past the moment is what shows at it.
  host.onAdvance = [&](pc::Nanoseconds from, pc::Nanoseconds to) {
    if (!screen && from <= at && at < to) screen = pc::CaptureScreen(pc::FrameAt(at));
  };
  try {
    host.RunOn(machine, program);
  } catch (const hosts::KeyStarvation&) {
    // Waiting for a key the script does not give: the screen waits as it is.
  }
  if (!screen) screen = pc::CaptureScreen(pc::FrameAt(at));
  return *screen;
}

}  // namespace tools::screenshot
