/*
 * Fills the 80-column text screen with characters and attributes computed from each cell's
 * position, so the expected content of a cell can be worked out again.
 */
#include "testing/test_screen.h"

#include "pc/machine.h"

namespace testing {

using pc::CellAt;
using pc::ScreenRows;

uint8_t TestCharacter(int column, int row) {
  return static_cast<uint8_t>((row * 80 + column) % 256);
}

uint8_t TestAttribute(int column, int row) {
  auto foreground = static_cast<uint8_t>((row + column) % 16);
  // Modulo 8 keeps the background in bits 4 to 6, clear of the blink bit.
  auto background = static_cast<uint8_t>((column / 5 + row) % 8);
  uint8_t blink = row == BlinkRow ? 0x80 : 0;
  return static_cast<uint8_t>(blink | background << 4 | foreground);
}

void PaintTestScreen() {
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < 80; ++column) {
      uint8_t* cell = CellAt(column, row);
      cell[0] = TestCharacter(column, row);
      cell[1] = TestAttribute(column, row);
    }
  }
}

}  // namespace testing
