// The screen as the display shows it in one frame: the cells with their colours resolved through
// the attribute controller to DAC entries, the DAC, the cursor, and what changes by itself. Every
// host draws from this one capture.
#pragma once
#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// Characters with the blink bit show for 16 frames and hide for 16; the cursor shows for 8 and
// hides for 8.
inline constexpr int BlinkPhaseFrames = 16;
inline constexpr int CursorPhaseFrames = 8;
constexpr bool BlinkPhaseVisible(int64_t frame) { return frame / BlinkPhaseFrames % 2 == 0; }
constexpr bool CursorPhaseVisible(int64_t frame) { return frame / CursorPhaseFrames % 2 == 0; }
// A frame in which blinking characters and the cursor both show.
inline constexpr int64_t SteadyFrame = 0;
inline constexpr int64_t NoFrame = INT64_MAX;

// The scan lines of a 16-line cell that the cursor covers; none when last < first.
inline constexpr int CellLines = 16;
struct ScanLines {
  int first;
  int last;
};
ScanLines CursorScanLines(uint16_t shape);

// Who blinks the cursor: the host, in the picture it draws, or the display, as a terminal does.
enum class CursorBlinker { Host, Display };

struct ShownCell {
  uint8_t character;
  uint8_t foreground;  // DAC entries
  uint8_t background;
  bool operator==(const ShownCell&) const = default;
};

struct ShownScreen {
  int64_t frame = 0;
  int columns = 80;
  std::array<ShownCell, 80 * ScreenRows> cells{};  // columns cells a row
  std::array<uint8_t, DacBytes> dac{};
  // The cursor is switched on and on the screen; it shows in half of its frames.
  bool cursorOn = false;
  // On, and in the half of its blink that shows in this frame.
  bool cursorShown = false;
  // The BIOS cursor's place and shape, on or not.
  int cursorColumn = 0;
  int cursorRow = 0;
  uint16_t cursorShape = 0;
  // Where cursorOn: the scan lines it covers, in the foreground of its cell.
  ScanLines cursorLines{0, -1};
  uint8_t cursorColour = 0;
  // Some cell shows otherwise in the other blink phase.
  bool blinks = false;

  // A DAC entry as 0x00RRGGBB with 8-bit components.
  uint32_t Colour(uint8_t entry) const;
  // The next frame after this one that may show otherwise by itself, through the characters' blink
  // or, where the host draws the cursor, the cursor's; NoFrame when nothing changes. This is the
  // host's next moment to show the screen.
  int64_t NextChange(CursorBlinker cursor = CursorBlinker::Host) const;
  // Two captures that show the same picture compare equal, whatever frame they were taken in.
  bool operator==(const ShownScreen& other) const;
};

// The machine's screen as it shows in the given frame.
ShownScreen CaptureScreen(int64_t frame);
// CaptureScreen(frame).NextChange() without the capture, for a host that asks at every wait.
int64_t NextScreenChange(int64_t frame);

}  // namespace pc
