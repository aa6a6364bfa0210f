#include "hosts/picture/vga_picture.h"

#include <algorithm>
#include <bitset>
#include <type_traits>

#include "hosts/picture/vga_font.h"

namespace hosts {

using pc::CellLines;
using pc::ColumnSpan;
using pc::RowSpans;
using pc::ScreenRows;
using pc::ShownCell;
using pc::ShownScreen;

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

void RenderCell(const ShownScreen& screen, int column, int row, const DotColours& colours,
                uint32_t* out, int stride) {
  const ShownCell& cell = screen.cells[row * screen.columns + column];
  bool cursorHere = screen.cursorShown && column == screen.cursorColumn && row == screen.cursorRow;
  // The width of a dot is known to the loops, which then have nothing to count within a line: a
  // fade draws every cell it recolours in every frame.
  auto lines = [&](auto dotWidth) {
    for (int line = 0; line < CellLines; ++line, out += stride) {
      bool cursorLine =
          cursorHere && line >= screen.cursorLines.first && line <= screen.cursorLines.last;
      uint16_t dots = cursorLine ? (1 << CellDots) - 1 : NineDots(cell.character, line);
      uint32_t on = cursorLine ? colours.cursor : colours.foreground;
      uint32_t* at = out;
      for (int dot = CellDots - 1; dot >= 0; --dot) {
        uint32_t colour = (dots >> dot) & 1 ? on : colours.background;
        for (int repeat = 0; repeat < dotWidth; ++repeat) *at++ = colour;
      }
    }
  };
  // A 40-column mode shows each dot twice as wide, filling the same 720 dots.
  if (screen.columns * CellDots == PictureWidth) {
    lines(std::integral_constant<int, 1>{});
  } else {
    lines(std::integral_constant<int, 2>{});
  }
}

bool GlyphHasDots(uint8_t character) {
  static const std::bitset<256> inked = [] {
    std::bitset<256> glyphs;
    for (int code = 0; code < 256; ++code) {
      for (int line = 0; line < CellLines; ++line) {
        if (VgaFont[code][line] != 0) glyphs.set(static_cast<size_t>(code));
      }
    }
    return glyphs;
  }();
  return inked[character];
}

void RenderCells(const ShownScreen& screen, const RowSpans& cells, Picture& picture) {
  int cellWidth = PictureWidth / screen.columns;
  for (int row = 0; row < ScreenRows; ++row) {
    int last = std::min(cells[row].last, screen.columns - 1);
    for (int column = cells[row].first; column <= last; ++column) {
      const ShownCell& cell = screen.cells[row * screen.columns + column];
      DotColours colours{screen.Colour(cell.background), screen.Colour(cell.foreground),
                         screen.Colour(screen.cursorColour)};
      RenderCell(screen, column, row, colours,
                 picture.pixels.data() + row * CellLines * PictureWidth + column * cellWidth,
                 PictureWidth);
    }
  }
}

void RenderScreen(const ShownScreen& screen, Picture& picture) {
  RowSpans all;
  for (ColumnSpan& span : all) span.Add(0, screen.columns - 1);
  RenderCells(screen, all, picture);
}

}  // namespace hosts
