// Shared by the screen tests: a fresh working folder per test, so that nothing a run writes
// lands in the source tree, and cell access on a saved or live screen.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "hosts/headless/headless_machine.h"
#include "testing/temporary_folder.h"
#include "toolkit/console.h"
#include "toolkit/packed_screen.h"

namespace applygen::screen_test {

using Cells = std::array<uint8_t, 4000>;

inline uint8_t CharAt(const Cells& cells, int column, int row) {
  return cells[((row - 1) * 80 + column - 1) * 2];
}
inline uint8_t AttrAt(const Cells& cells, int column, int row) {
  return cells[((row - 1) * 80 + column - 1) * 2 + 1];
}
inline std::string TextAt(const Cells& cells, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column)
    text += static_cast<char>(CharAt(cells, column, row));
  return text;
}
inline Cells LiveScreen() {
  Cells cells;
  std::copy(toolkit::ScreenBuffer(), toolkit::ScreenBuffer() + cells.size(), cells.begin());
  return cells;
}
// The value centred with blanks in a field of the given width, as the packer fills it.
inline std::string Centred(std::string_view value, size_t width) {
  size_t left = (width - value.size()) / 2;
  return std::string(left, ' ') + std::string(value) +
         std::string(width - value.size() - left, ' ');
}

class InTempDir : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
  hosts::HeadlessMachine host;
};

}  // namespace applygen::screen_test
