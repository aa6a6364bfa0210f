// Feeds arbitrary bytes to AnsiRenderer::RenderLine, a line at a time, on the headless PC: no crash, no
// hang, the cursor on the screen and nothing written past the screen's cells. Its options cap
// inputs at 2048 bytes, eight of the longest lines a file can give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hosts/headless/headless_machine.h"
#include "toolkit/ansi_renderer.h"
#include "toolkit/console.h"
#include "toolkit/fuzz/screen_invariants.h"

namespace toolkit {

namespace {

hosts::HeadlessMachine Host;

// Each input starts from the machine as power-on leaves it. Powering on anew for every input
// would clear all of video memory each time; the renderer changes only the screen's cells, the
// cursor and the video mode (whose set also loads the default DAC and cursor shape), and the
// invariants have just shown the rest of video memory blank, so those are all put back.
void RestorePowerOnState() {
  if (pc::VideoMode() != 3) {
    pc::SetVideoMode(3);
    return;
  }
  std::memcpy(ScreenBuffer(), TextBlanks.data(), ScreenCells * 2);
  pc::SetCursorPosition(0, 0);
}

}  // namespace

}  // namespace toolkit

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  toolkit::RestorePowerOnState();
  toolkit::InitConsole();
  toolkit::AnsiRenderer renderer;
  for (size_t at = 0; at < size; at += 255) {
    toolkit::ShortString line;
    size_t length = size - at < 255 ? size - at : 255;
    line.length = static_cast<uint8_t>(length);
    std::memcpy(line.text, data + at, length);
    renderer.RenderLine(line);
    if (!toolkit::ScreenInvariantsHold()) std::abort();
  }
  toolkit::Host.bells = 0;
  return 0;
}
