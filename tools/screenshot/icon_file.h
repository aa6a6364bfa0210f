// A small square icon of part of the VGA picture, as the page's favicon: the cells chosen, shown
// at the 4:3 screen's proportions, scaled down to fit and centred, the rest transparent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vga_picture.h"

namespace screenshot {

// Cells of the screen, 1-based as the programs count them.
struct CellBox {
  int column;
  int row;
  int columns;
  int rows;
};

// The icon's size x size dots as 0xAARRGGBB, each the average of the picture's dots it covers.
std::vector<uint32_t> IconOfCells(const pc::Picture& picture, CellBox box, int size);
// Writes the icon as an ICO file holding one PNG image; false (the reason in error) on failure.
bool WriteIcon(const std::string& path, const std::vector<uint32_t>& icon, int size,
               std::string& error);

}  // namespace screenshot
