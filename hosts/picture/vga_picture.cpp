#include "vga_picture.h"

#include "vga_font.h"

namespace pc {

namespace {

// The line-drawing codes carry their eighth dot into the ninth so that their lines join up.
bool RepeatsEighthDot(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

// The dots of one glyph row across a 9-dot cell, bit 8 the leftmost.
uint16_t NineDots(uint8_t character, int line) {
  uint8_t eight = VgaFont[character][line];
  uint16_t ninth = RepeatsEighthDot(character) ? (eight & 1) : 0;
  return static_cast<uint16_t>(eight << 1 | ninth);
}

}  // namespace

void RenderCellEntries(const ShownScreen& screen, int column, int row, uint8_t* out,
                       int stride) {
  // A 40-column mode shows each dot twice as wide, filling the same 720 dots.
  int dotWidth = PictureWidth / (screen.columns * CellDots);
  int cellWidth = CellDots * dotWidth;
  const ShownCell& cell = screen.cells[row * screen.columns + column];
  uint8_t entries[2] = {cell.background, cell.foreground};
  bool cursorHere = screen.cursorShown && column == screen.cursorColumn && row == screen.cursorRow;
  for (int line = 0; line < CellLines; ++line, out += stride) {
    uint16_t dots = NineDots(cell.character, line);
    bool cursorLine =
        cursorHere && line >= screen.cursorLines.first && line <= screen.cursorLines.last;
    for (int x = 0; x < cellWidth; ++x) {
      int dot = x / dotWidth;
      out[x] = cursorLine ? screen.cursorColour : entries[(dots >> (CellDots - 1 - dot)) & 1];
    }
  }
}

namespace {

void RenderCell(const ShownScreen& screen, int column, int row, Picture& picture) {
  int cellWidth = PictureWidth / screen.columns;
  uint8_t entries[CellLines][2 * CellDots];
  RenderCellEntries(screen, column, row, entries[0], 2 * CellDots);
  uint32_t* out = picture.pixels.data() + row * CellLines * PictureWidth + column * cellWidth;
  for (int line = 0; line < CellLines; ++line, out += PictureWidth) {
    for (int x = 0; x < cellWidth; ++x) out[x] = screen.Colour(entries[line][x]);
  }
}

}  // namespace

void RenderScreen(const ShownScreen& screen, Picture& picture) {
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < screen.columns; ++column) RenderCell(screen, column, row, picture);
  }
}

}  // namespace pc
