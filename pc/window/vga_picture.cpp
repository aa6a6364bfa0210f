/*
 * Draws the machine's text screen in two steps. CaptureScreen reads video memory, the DAC and the
 * cursor once for a given frame number, with blinking already settled, and RenderScreen turns that
 * copy into pixels without looking at the machine again. Because a capture holds only what shows,
 * comparing two of them tells whether a new drawing is needed. ScreenAnimates tells whether
 * captures can differ while the machine itself changes nothing.
 */
#include "vga_picture.h"

#include <algorithm>

#include "vga_font.h"

namespace pc {

namespace {

// 80 columns of 9 dots make exactly the 720 of PictureWidth.
constexpr int CellDots = 9;

uint32_t DacColour(const std::array<uint8_t, DacBytes>& dac, uint8_t entry) {
  // Each entry is three bytes in the order red, green, blue, so entry 2 starts at offset 6.
  const uint8_t* rgb = dac.data() + entry * 3;
  return static_cast<uint32_t>(EightBit(rgb[0])) << 16 |
         static_cast<uint32_t>(EightBit(rgb[1])) << 8 | EightBit(rgb[2]);
}

// The line-drawing codes carry their eighth dot into the ninth so that their lines join up.
bool RepeatsEighthDot(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

// The dots of one glyph row across a 9-dot cell, bit 8 the leftmost.
uint16_t NineDots(uint8_t character, int line) {
  uint8_t eight = VgaFont[character][line];
  // A row of 0xFF becomes 0x1FF in a line-drawing code but 0x1FE in any other, which leaves a
  // one-dot gap before the next cell.
  uint16_t ninth = RepeatsEighthDot(character) ? (eight & 1) : 0;
  return static_cast<uint16_t>(eight << 1 | ninth);
}

}  // namespace

// The high byte of the shape is the first line and the low byte the last, five bits each. 0x0D0E
// is above the 8-line range and stays 13-14, while 0x0407 is stretched to 9-14. A first line below
// the last one, as in 0x0706, gives a range that covers nothing.
ScanLines CursorScanLines(uint16_t shape) {
  int first = (shape >> 8) & 0x1F;
  int last = shape & 0x1F;
  if (first <= 7 && last <= 7) {
    // The 8-line cell convention of the older adapters, stretched to 16 lines the way the IBM
    // VGA does it: the underline 6-7 becomes lines 13-14, a full block 0-7 lines 0-14.
    first = first == 0 ? 0 : first * 2 + 1;
    last = last * 2;
  }
  // Five bits reach 31, so the last line is held to 15, the bottom of the cell.
  return {first, std::min(last, CellLines - 1)};
}

// Where a hidden cursor stands makes no difference to the picture, so its fields count only while
// it shows. All cells are compared, even in a 40-column mode, where CaptureScreen leaves the
// unused ones at zero.
bool ShownScreen::operator==(const ShownScreen& other) const {
  bool cursorSame =
      cursorShown == other.cursorShown &&
      (!cursorShown ||
       (cursorColumn == other.cursorColumn && cursorRow == other.cursorRow &&
        cursorLines.first == other.cursorLines.first &&
        cursorLines.last == other.cursorLines.last && cursorColour == other.cursorColour));
  return columns == other.columns && cursorSame && cells == other.cells && dac == other.dac;
}

ShownScreen CaptureScreen(int64_t frame) {
  ShownScreen screen;
  screen.columns = ScreenColumns();
  bool blinkVisible = BlinkPhaseVisible(frame);
  // Cells are packed by the current column count, so a cell is at row * columns + column;
  // RenderScreen relies on the same layout.
  for (int i = 0; i < screen.columns * ScreenRows; ++i) {
    uint8_t attribute = VideoMemory[i * 2 + 1];
    CellColours colours = ColoursOf(attribute, blinkVisible);
    screen.cells[i] = {VideoMemory[i * 2], colours.foreground, colours.background};
  }
  std::copy(Dac(), Dac() + DacBytes, screen.dac.begin());
  screen.cursorShown = CursorVisible() && CursorPhaseVisible(frame);
  if (screen.cursorShown) {
    screen.cursorColumn = CursorColumn();
    screen.cursorRow = CursorRow();
    screen.cursorLines = CursorScanLines(CursorShape());
    const uint8_t* cell = CellAt(screen.cursorColumn, screen.cursorRow);
    // The cell's blink is passed as visible, so the cursor keeps its colour while the character
    // under it is hidden.
    screen.cursorColour = ColoursOf(cell[1], true).foreground;
  }
  return screen;
}

bool ScreenAnimates() {
  // Comes before the graphics test, so a visible cursor counts in every mode.
  if (CursorVisible()) return true;
  if (IsGraphicsMode()) return false;
  for (int i = 0; i < ScreenColumns() * ScreenRows; ++i) {
    // Bit 7 of the attribute byte marks a blinking character.
    if (VideoMemory[i * 2 + 1] & 0x80) return true;
  }
  return false;
}

void RenderScreen(const ShownScreen& screen, Picture& picture) {
  // A 40-column mode shows each dot twice as wide, filling the same 720 dots.
  int dotWidth = PictureWidth / (screen.columns * CellDots);
  // At 80 columns a dot is 1 pixel wide and a cell 9; at 40 columns they are 2 and 18.
  int cellWidth = CellDots * dotWidth;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const ShownCell& cell = screen.cells[row * screen.columns + column];
      // Background first and foreground second, so that a dot's bit serves directly as the index
      // below.
      uint32_t colours[2] = {DacColour(screen.dac, cell.background),
                             DacColour(screen.dac, cell.foreground)};
      bool cursorHere =
          screen.cursorShown && column == screen.cursorColumn && row == screen.cursorRow;
      uint32_t cursorColour = DacColour(screen.dac, screen.cursorColour);
      for (int line = 0; line < CellLines; ++line) {
        uint16_t dots = NineDots(cell.character, line);
        bool cursorLine =
            cursorHere && line >= screen.cursorLines.first && line <= screen.cursorLines.last;
        uint32_t* out =
            picture.pixels.data() + (row * CellLines + line) * PictureWidth + column * cellWidth;
        for (int x = 0; x < cellWidth; ++x) {
          int dot = x / dotWidth;
          // Dot 0 takes bit 8 and dot 8 takes bit 0. A cursor line is filled solid across the
          // cell, whatever the glyph has there.
          out[x] = cursorLine ? cursorColour : colours[(dots >> (CellDots - 1 - dot)) & 1];
        }
      }
    }
  }
}

}  // namespace pc
