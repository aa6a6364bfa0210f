// The screen the terminal tests paint: every CP437 code in many colours, and a blinking band.
#pragma once
#include <cstdint>

namespace testing {

inline constexpr int BlinkRow = 20;

// The attribute of a cell of the test screen.
uint8_t TestAttribute(int column, int row);
// The character of a cell of the test screen.
uint8_t TestCharacter(int column, int row);
// Paints the test screen into video memory.
void PaintTestScreen();

}  // namespace testing
