// A small square icon of part of the VGA picture, as the page's favicon: the cells chosen, filling
// the square, in hard pixels of the picture's own colours, the background transparent.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/picture/vga_picture.h"

namespace tools::screenshot {

// Cells of the screen, 1-based as the programs count them.
struct CellBox {
  int column;
  int row;
  int columns;
  int rows;
};

// The icon's size x size dots as 0xAARRGGBB. Each takes the colour most of the picture's lit dots
// under it show, where they cover at least a third of it, and is transparent elsewhere: no dot is
// a blend, so that even 16 dots show the logo's letters in its colours.
std::vector<uint32_t> IconOfCells(const hosts::Picture& picture, CellBox box, int size);
// One square image of an icon: its side and its dots.
struct IconImage {
  int size;
  std::vector<uint32_t> dots;
};
// Writes the icon as an ICO file holding each image as a PNG; false (the reason in error) on
// failure.
bool WriteIcon(const std::string& path, const std::vector<IconImage>& images, std::string& error);

}  // namespace tools::screenshot
