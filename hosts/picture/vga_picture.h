// The VGA's text picture: a captured screen as the display shows it, 720x400 dots of 9x16 cells.
// The window host and the screenshot tool both draw with it.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/screen_capture.h"

namespace hosts {

inline constexpr int PictureWidth = 720;
inline constexpr int PictureHeight = 400;

// Dots as 0x00RRGGBB, row-major.
struct Picture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(PictureWidth * PictureHeight);
  uint32_t At(int x, int y) const { return pixels[y * PictureWidth + x]; }
};

inline constexpr int CellDots = 9;

// Draws the whole picture; the cursor shows where the capture has it shown.
void RenderScreen(const pc::ShownScreen& screen, Picture& picture);
// Draws the cells of the spans only, for a picture that shows the rest already.
void RenderCells(const pc::ShownScreen& screen, const pc::RowSpans& cells, Picture& picture);
// The colours of a cell's dots, in the form of the dots drawn into.
struct DotColours {
  uint32_t background;
  uint32_t foreground;
  uint32_t cursor;  // of the scan lines the cursor covers, where it shows in the cell
};
// The dots of one cell, 9x16 (18x16 in 40 columns), a line of them every stride dots from out: for
// a host that redraws only the cells that changed or show a colour that changed.
void RenderCell(const pc::ShownScreen& screen, int column, int row, const DotColours& colours,
                uint32_t* out, int stride);
// Some dot of the character shows its foreground: a blank's cell shows only its background.
bool GlyphHasDots(uint8_t character);

}  // namespace hosts
