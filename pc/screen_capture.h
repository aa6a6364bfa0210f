// The screen as the display shows it in one frame: the cells with their colours resolved through
// the attribute controller to DAC entries, the DAC, the cursor, and what changes by itself. Every
// host draws from this one capture.
#pragma once
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>

#include "pc/vga_colour.h"
#include "pc/video.h"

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

// The machine's screen as it shows in the given frame, read whole.
ShownScreen CaptureScreen(int64_t frame);

// The columns first to last of a row; none where last < first.
struct ColumnSpan {
  int first = 80;
  int last = -1;
  bool Empty() const { return last < first; }
  void Add(int from, int to) {
    first = std::min(first, from);
    last = std::max(last, to);
  }
  void Add(const ColumnSpan& other) {
    if (!other.Empty()) Add(other.first, other.last);
  }
};
using RowSpans = std::array<ColumnSpan, ScreenRows>;

// What may show otherwise in a capture than in the one taken before it: a superset of the cells
// that differ, the DAC entries set to another colour, and the cursor.
struct ScreenChanges {
  // Anything may differ: the first capture, or a mode set.
  bool all = false;
  // The cells of each row whose character or colour entries may have changed.
  RowSpans rows{};
  std::bitset<256> entries;
  // The cursor's place, shape, colour, or whether it is on or shown.
  bool cursor = false;

  bool Any() const;
  void Add(const ScreenChanges& more);
  // Every cell of the row.
  void AddRow(int row) { rows[row].Add(0, 79); }
};

// The machine's screen as the display shows it, kept from frame to frame: each capture compares
// video memory and the DAC with what the last one found, row by row, and works out the colours of
// the cells and entries that changed only. A capture in which nothing changed costs the compare.
class ScreenCapture {
 public:
  // The screen as it shows in the frame. What may differ from the screen the last call returned
  // is added to changes; everything after Reset.
  const ShownScreen& Take(int64_t frame, ScreenChanges& changes);
  // The frame after this one in which the screen may show otherwise by itself (through the
  // characters' blink, or the cursor's where the host draws it), as Take(frame).NextChange(cursor)
  // gives it, without taking the changes: they wait for the next Take.
  int64_t NextChange(int64_t frame, CursorBlinker cursor = CursorBlinker::Host);
  // Nothing is known of the screen: the next capture reads it whole, as at power-on.
  void Reset() { known_ = false; }

 private:
  // Brings the screen up to date with the machine's memory, noting what changed.
  void Update();
  void ReadWhole();
  // The cell at index i as its bytes show it in the blink phase of the screen.
  void ShowCell(int i, uint8_t character, uint8_t attribute);
  void ReadCursor();
  void FindBlink();
  // The cells of blinking attributes in the other blink phase.
  void FlipBlinkPhase();

  bool known_ = false;
  int mode_ = -1;
  bool blinkVisible_ = true;
  ShownScreen screen_;
  // Video memory as the last capture read it, and how many cells of each attribute it holds.
  std::array<uint8_t, 80 * ScreenRows * 2> memory_{};
  std::array<uint16_t, 256> attributeCells_{};
  // How many cells of each row have an attribute with the blink bit.
  std::array<int, ScreenRows> blinkBitCells_{};
  ScreenChanges pending_;
};

}  // namespace pc
