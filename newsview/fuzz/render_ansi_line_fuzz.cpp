// Feeds arbitrary bytes to RenderAnsiLine, a line at a time, on the headless PC: no crash, no
// hang, the cursor on the screen and nothing written past the screen's cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../../pc/headless/headless_host.h"
#include "../../toolkit/console.h"
#include "../ansi_renderer.h"

using namespace kuv;

namespace {

const uint8_t* Data;
size_t Size;

void RenderInput() {
  InitConsole();
  InitAnsiRenderer();
  for (size_t at = 0; at < Size; at += 255) {
    ShortString line;
    size_t length = Size - at < 255 ? Size - at : 255;
    line.length = static_cast<uint8_t>(length);
    std::memcpy(line.text, Data + at, length);
    RenderAnsiLine(line);
    if (CursorColumn() < 1 || CursorColumn() > pc::ScreenColumns() || CursorRow() < 1 ||
        CursorRow() > 25)
      std::abort();
    // Video memory past the screen's cells stays as the last mode set left it.
    uint8_t blank = pc::IsGraphicsMode() ? 0 : 7;
    for (int i = pc::ScreenColumns() * 25 * 2; i < pc::VideoMemoryBytes; i += 2)
      if (pc::VideoMemory[i] != ' ' || pc::VideoMemory[i + 1] != blank) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Data = data;
  Size = size;
  pc::HeadlessHost host;
  host.Run(RenderInput);
  return 0;
}
