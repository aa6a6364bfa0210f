// The packed screen: a run-length and colour-coded byte stream that paints text cells.
#pragma once
#include <cstdint>
#include <span>

namespace toolkit {

// A stored image: its bytes and the length to decode.
struct PackedScreen {
  std::span<const uint8_t> bytes;
  uint16_t length;
};

// Decodes length bytes of data into the cells at destination, 80 cells a row; cells past
// destinationCells are dropped. A code cut off by the length is carried out whole from the bytes
// after it while the data block has them.
void UnpackScreen(std::span<const uint8_t> data, uint8_t* destination, uint16_t length,
                  int destinationCells = 80 * 25);
void UnpackScreen(const PackedScreen& image);

}  // namespace toolkit
