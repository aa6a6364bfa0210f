/*
 * Decodes a byte stream into character and attribute cells: bytes from 32 up are characters, lower
 * ones set colours, start rows or repeat. Decoding ends when the length or the data runs out.
 */
#include "toolkit/packed_screen.h"

#include "toolkit/console.h"

namespace toolkit {

void UnpackScreen(std::span<const uint8_t> data, uint8_t* destination, uint16_t length,
                  int destinationCells) {
  uint8_t attribute = 0;
  int position = 0;
  int rowStart = 0;
  size_t at = 0;
  int remaining = length;
  auto fill = [&](int count, uint8_t character) {
    for (int i = 0; i < count; ++i, ++position) {
      // Dropped cells still advance position.
      if (position >= destinationCells) continue;
      destination[position * 2] = character;
      destination[position * 2 + 1] = attribute;
    }
  };
  while (remaining > 0 && at < data.size()) {
    uint8_t b = data[at++];
    if (b >= 32) {
      fill(1, b);
    } else if (b <= 15) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | b);
    } else if (b <= 23) {
      attribute = static_cast<uint8_t>((attribute & 0x8F) | ((b - 16) << 4));
    } else if (b == 24) {
      // Counted from the row's start, so a run that spilled past column 80 does not shift the next
      // row.
      rowStart += 80;
      position = rowStart;
    } else if (b == 25) {
      if (at >= data.size()) return;
      fill(data[at++] + 1, ' ');
      --remaining;
    } else if (b == 26) {
      if (at + 1 >= data.size()) return;
      // Counts are stored less one: 26, 4, 'x' paints five x's and uses up three bytes of the
      // length.
      int count = data[at++] + 1;
      fill(count, data[at++]);
      remaining -= 2;
    } else if (b == 27) {
      attribute ^= 0x80;
    }
    --remaining;
  }
}

void UnpackScreen(const PackedScreen& image) {
  UnpackScreen(image.bytes, ScreenBuffer(), image.length);
}

}  // namespace toolkit
