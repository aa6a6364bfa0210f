// Any byte stream with any length decodes without reading or writing outside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "toolkit/packed_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  auto length = static_cast<uint16_t>(data[0] | data[1] << 8);
  // Exactly the destination's size on the heap, so that AddressSanitizer sees a stray cell.
  auto screen = std::make_unique<uint8_t[]>(4000);
  auto block = std::make_unique<uint8_t[]>(size - 2);
  std::memcpy(block.get(), data + 2, size - 2);
  toolkit::UnpackScreen({block.get(), size - 2}, screen.get(), length);
  return 0;
}
