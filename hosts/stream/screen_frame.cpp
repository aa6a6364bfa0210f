#include "hosts/stream/screen_frame.h"

#include <algorithm>
#include <array>

#include "hosts/stream/palette_sequences.h"

namespace pc {

namespace {

constexpr int BlinkingBlock = 1;
constexpr int BlinkingUnderline = 3;
// Scan lines at the top of a cell where a cursor starting there still reads as a block.
constexpr int BlockStartLines = 3;

}  // namespace

int CursorStyleOf(uint16_t shape) {
  int start = (shape >> 8) & 0x1F;
  return start < BlockStartLines ? BlinkingBlock : BlinkingUnderline;
}

void TerminalFrameOf(const ShownScreen& screen, TerminalFrame& frame, bool colourNumbers) {
  frame.colourNumbers = colourNumbers;
  // Every entry a cell reads is some text colour's, through the attribute controller. The
  // colours are worked out once an entry, not once a cell.
  std::array<Rgb, 256> colours;
  for (int entry = 0; entry < 256; ++entry) {
    auto e = static_cast<uint8_t>(entry);
    colours[e] = colourNumbers ? static_cast<Rgb>(PaletteIndexOf(std::max(TextColourOfEntry(e), 0)))
                               : screen.Colour(e);
  }
  auto colour = [&](uint8_t entry) { return colours[entry]; };
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      TerminalCell& cell = frame.cells[row * TerminalColumns + column];
      if (column >= screen.columns) {
        cell = {' ', 0, 0};
        continue;
      }
      const ShownCell& shown = screen.cells[row * screen.columns + column];
      cell = {shown.character, colour(shown.foreground), colour(shown.background)};
    }
  }
  frame.cursorVisible = screen.cursorOn;
  frame.cursorColumn = screen.cursorColumn;
  frame.cursorRow = screen.cursorRow;
  frame.cursorStyle = CursorStyleOf(screen.cursorShape);
}

}  // namespace pc
