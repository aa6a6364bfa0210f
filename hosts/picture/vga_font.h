// The VGA's 8x16 text font for code page 437, rasterised from the Px IBM VGA9 font at build time.
#pragma once
#include <cstdint>

namespace hosts {

// Glyph rows top to bottom; bit 7 is the leftmost of the eight dots.
extern const uint8_t VgaFont[256][16];

}  // namespace hosts
