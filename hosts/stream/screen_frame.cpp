#include "hosts/stream/screen_frame.h"

#include <algorithm>

#include "hosts/stream/palette_sequences.h"

namespace hosts {

using pc::ColumnSpan;
using pc::RowSpans;
using pc::ScreenChanges;
using pc::ShownCell;
using pc::ShownScreen;
using pc::TextColourOfEntry;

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

Rgb TerminalFramer::ColourOf(const ShownScreen& screen, uint8_t entry) const {
  // Every entry a cell reads is some text colour's, through the attribute controller.
  return colourNumbers_ ? static_cast<Rgb>(PaletteIndexOf(std::max(TextColourOfEntry(entry), 0)))
                        : screen.Colour(entry);
}

RowSpans TerminalFramer::Update(const ShownScreen& screen, const ScreenChanges& changes,
                                TerminalFrame& frame) {
  frame.colourNumbers = colourNumbers_;
  bool recoloured = false;
  if (changes.all || changes.entries.any()) {
    for (int entry = 0; entry < 256; ++entry) {
      if (!changes.all && !changes.entries[static_cast<size_t>(entry)]) continue;
      Rgb colour = ColourOf(screen, static_cast<uint8_t>(entry));
      recoloured = recoloured || colour != colours_[entry];
      colours_[entry] = colour;
    }
  }
  // A colour that changed shows in cells anywhere on the screen: a fade changes them all.
  bool everyCell = changes.all || recoloured;
  RowSpans changed;
  for (int row = 0; row < TerminalRows; ++row) {
    ColumnSpan span = everyCell ? ColumnSpan{0, TerminalColumns - 1} : changes.rows[row];
    int last = std::min(span.last, TerminalColumns - 1);
    for (int column = span.first; column <= last; ++column) {
      TerminalCell& cell = frame.cells[row * TerminalColumns + column];
      if (column >= screen.columns) {
        cell = {' ', 0, 0};
        continue;
      }
      const ShownCell& shown = screen.cells[row * screen.columns + column];
      cell = {shown.character, colours_[shown.foreground], colours_[shown.background]};
    }
    changed[row] = span;
  }
  frame.cursorVisible = screen.cursorOn;
  frame.cursorColumn = screen.cursorColumn;
  frame.cursorRow = screen.cursorRow;
  frame.cursorStyle = CursorStyleOf(screen.cursorShape);
  return changed;
}

void TerminalFrameOf(const ShownScreen& screen, TerminalFrame& frame, bool colourNumbers) {
  ScreenChanges whole;
  whole.all = true;
  TerminalFramer(colourNumbers).Update(screen, whole, frame);
}

}  // namespace hosts
