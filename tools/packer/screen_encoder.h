// Encoding a cell grid as the shortest packed screen that paints exactly its written cells.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/packer/art_source.h"

namespace tools::packer {

struct EncodeOptions {
  // A blank shows only its background, so by default its foreground is free and the encoder
  // picks whichever is cheapest. Images whose blanks must keep their foreground set this.
  bool exactBlanks = false;
};

// Refuses a grid with an unwritten cell before a written one in the same row: a packed row
// paints from column 1 onwards and cannot skip cells.
void CheckPaintable(const ArtGrid& grid);

// The packed stream: foreground 15 and background 0 codes first, then each row up to the last
// painted one, each ending in a new-row code. Colour codes appear only where the attribute
// must change; literals, runs and blank runs are chosen to give the fewest bytes.
std::vector<uint8_t> EncodeScreen(const ArtGrid& grid, EncodeOptions options = {});

}  // namespace tools::packer
