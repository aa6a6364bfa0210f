/*
 * Copies the emulated text screen and its cursor into a terminal frame, resolving each cell's
 * colours through the DAC. Each call reads the machine's state afresh, and nothing is kept between
 * calls.
 */
#include "screen_frame.h"

#include "../machine.h"

namespace pc {

namespace {

constexpr int BlinkingBlock = 1;
constexpr int BlinkingUnderline = 3;
// Scan lines at the top of a cell where a cursor starting there still reads as a block.
constexpr int BlockStartLines = 3;

Rgb DacColour(uint8_t entry) {
  const uint8_t* dac = Dac() + entry * 3;
  return MakeRgb(EightBit(dac[0]), EightBit(dac[1]), EightBit(dac[2]));
}

}  // namespace

// The start line is the low five bits of the high byte: 0x0607 starts at 6 and gives the
// underline, 0x0007 starts at 0 and gives the block.
int CursorStyleOf(uint16_t shape) {
  int start = (shape >> 8) & 0x1F;
  return start < BlockStartLines ? BlinkingBlock : BlinkingUnderline;
}

bool CaptureScreen(bool blinkVisible, TerminalFrame& frame) {
  int columns = ScreenColumns();
  bool blinks = false;
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      TerminalCell& cell = frame.cells[row * TerminalColumns + column];
      const uint8_t* source = CellAt(column, row);
      if (column >= columns || source == nullptr) {
        cell = {' ', 0, 0};
        continue;
      }
      CellColours shown = ColoursOf(source[1], blinkVisible);
      CellColours other = ColoursOf(source[1], !blinkVisible);
      cell = {source[0], DacColour(shown.foreground), DacColour(shown.background)};
      // Two colour numbers may differ while their DAC entries hold the same colour; such a cell
      // looks alike in both phases and does not count.
      if (other.foreground != shown.foreground && DacColour(other.foreground) != cell.foreground) {
        blinks = true;
      }
    }
  }
  frame.cursorVisible = CursorVisible();
  frame.cursorColumn = CursorColumn();
  frame.cursorRow = CursorRow();
  frame.cursorStyle = CursorStyleOf(CursorShape());
  return blinks;
}

}  // namespace pc
