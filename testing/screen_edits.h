// The edits a program makes to the machine's screen between two frames, each made on a busy
// screen, for the tests of what a capture says changed and of what the hosts send for it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine.h"

namespace testing {

struct ScreenEdit {
  const char* what;
  std::function<void()> steps;
  int64_t frame;  // the frame shown after it; the one before is frame 0
  bool changes;   // anything shows otherwise
};

inline void PutCell(int column, int row, uint8_t character, uint8_t attribute) {
  uint8_t* cell = pc::CellAt(column, row);
  cell[0] = character;
  cell[1] = attribute;
}

inline void SetDacEntry(uint8_t entry, uint8_t r, uint8_t g, uint8_t b) {
  pc::PortOut(pc::DacWriteIndexPort, entry);
  for (uint8_t component : {r, g, b}) pc::PortOut(pc::DacDataPort, component);
}

// Every row in colours of its own, some of them blinking, and the cursor on.
inline void BusyScreen() {
  for (int row = 0; row < pc::ScreenRows; ++row) {
    for (int column = 0; column < pc::ScreenColumns(); ++column) {
      PutCell(column, row, static_cast<uint8_t>(32 + (row * 80 + column) % 200),
              static_cast<uint8_t>(row * 7 + column / 5));
    }
  }
  pc::SetCursorPosition(3, 4);
}

inline const std::vector<ScreenEdit>& ScreenEdits() {
  static const std::vector<ScreenEdit> edits = {
      {"nothing", [] {}, 1, false},
      {"one cell", [] { PutCell(7, 4, 'Q', 0x4E); }, 0, true},
      {"a cell written as it was", [] { PutCell(1, 0, pc::CellAt(1, 0)[0], pc::CellAt(1, 0)[1]); },
       0, false},
      {"a row's cells far apart",
       [] {
         PutCell(0, 9, 'a', 0x1F);
         PutCell(79, 9, 'z', 0x2F);
       },
       0, true},
      {"a scroll", [] { pc::ScrollUp(1, 0x17, 0, 0, pc::ScreenRows - 1, 79); }, 0, true},
      {"a window scrolled", [] { pc::ScrollUp(2, 0x20, 5, 10, 15, 60); }, 0, true},
      {"a palette entry", [] { SetDacEntry(1, 63, 0, 0); }, 0, true},
      {"a palette entry set as it was", [] { SetDacEntry(7, 42, 42, 42); }, 0, false},
      {"the cursor moved", [] { pc::SetCursorPosition(40, 20); }, 0, true},
      {"the cursor's shape", [] { pc::SetCursorShape(0x0007); }, 0, true},
      {"the cursor's blink", [] {}, 8, true},
      {"the characters' blink", [] { pc::SetCursorShape(pc::HiddenCursor); }, 16, true},
      {"a mode set", [] { pc::SetVideoMode(1); }, 0, true},
  };
  return edits;
}

}  // namespace testing
