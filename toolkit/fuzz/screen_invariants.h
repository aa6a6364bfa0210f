// What no art can break, checked after each line: the cursor stays on the screen, and video
// memory past the screen's cells stays as the last mode set left it, since the renderer writes
// only inside the cells.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "pc/machine.h"
#include "toolkit/console.h"

namespace toolkit {

using VideoMemoryImage = std::array<uint8_t, pc::VideoMemoryBytes>;

inline VideoMemoryImage BlankVideoMemory(uint8_t attribute) {
  VideoMemoryImage memory;
  for (size_t i = 0; i < memory.size(); i += 2) {
    memory[i] = ' ';
    memory[i + 1] = attribute;
  }
  return memory;
}
// Video memory as a mode set leaves it: blanks in attribute 7, or 0 in the graphics modes.
inline const VideoMemoryImage TextBlanks = BlankVideoMemory(7);
inline const VideoMemoryImage GraphicsBlanks = BlankVideoMemory(0);

inline bool ScreenInvariantsHold() {
  if (toolkit::CursorColumn() < 1 || toolkit::CursorColumn() > pc::ScreenColumns() ||
      toolkit::CursorRow() < 1 || toolkit::CursorRow() > pc::ScreenRows)
    return false;
  // One memcmp, not a loop: the loop's instrumented compares cost the fuzzer most of its time.
  const uint8_t* blank = (pc::IsGraphicsMode() ? GraphicsBlanks : TextBlanks).data();
  size_t screen = static_cast<size_t>(pc::ScreenColumns() * pc::ScreenRows * 2);
  return std::memcmp(pc::VideoMemory() + screen, blank + screen, pc::VideoMemoryBytes - screen) ==
         0;
}

}  // namespace toolkit
