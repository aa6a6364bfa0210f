// The VGA's text picture: the machine's screen as the display shows it, 720x400 dots of 9x16
// cells, through the attribute controller and the DAC, with blink and the cursor on the frame
// clock. The window host and the screenshot tool both draw with it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "machine.h"

namespace pc {

inline constexpr int PictureWidth = 720;
inline constexpr int PictureHeight = 400;
inline constexpr int CellLines = 16;

// Dots as 0x00RRGGBB, row-major.
struct Picture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(PictureWidth * PictureHeight);
  uint32_t At(int x, int y) const { return pixels[y * PictureWidth + x]; }
};

// Characters with the blink bit show for 16 frames and hide for 16; the cursor shows for 8 and
// hides for 8.
constexpr bool BlinkPhaseVisible(int64_t frame) { return frame / 16 % 2 == 0; }
constexpr bool CursorPhaseVisible(int64_t frame) { return frame / 8 % 2 == 0; }

// The scan lines of a 16-line cell that the cursor covers; none when last < first.
struct ScanLines {
  int first;
  int last;
};
ScanLines CursorScanLines(uint16_t shape);

// What one frame shows, with colours resolved to DAC entries: two frames that show the same
// compare equal.
struct ShownCell {
  uint8_t character;
  uint8_t foreground;
  uint8_t background;
  bool operator==(const ShownCell&) const = default;
};
struct ShownScreen {
  int columns = 80;
  std::array<ShownCell, 80 * ScreenRows> cells{};
  std::array<uint8_t, DacBytes> dac{};
  bool cursorShown = false;
  int cursorColumn = 0;
  int cursorRow = 0;
  ScanLines cursorLines{0, -1};
  uint8_t cursorColour = 0;
  bool operator==(const ShownScreen& other) const;
};

// The machine's screen as it shows in the given frame.
ShownScreen CaptureScreen(int64_t frame);
// True while the picture changes by itself: a cursor or a blinking character is on the screen.
bool ScreenAnimates();
void RenderScreen(const ShownScreen& screen, Picture& picture);

}  // namespace pc
