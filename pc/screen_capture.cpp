#include "pc/screen_capture.h"

#include <algorithm>
#include <bitset>

namespace pc {

namespace {

int64_t NextMultiple(int64_t frame, int64_t step) { return (frame / step + 1) * step; }

uint32_t DacColour(const uint8_t* dac, uint8_t entry) {
  const uint8_t* rgb = dac + entry * 3;
  return static_cast<uint32_t>(EightBit(rgb[0])) << 16 |
         static_cast<uint32_t>(EightBit(rgb[1])) << 8 | EightBit(rgb[2]);
}

// The attributes of the screen's cells: a screen uses few of the 256, and the page asks about
// them in every frame.
std::bitset<256> AttributesOnScreen(int cells) {
  std::bitset<256> used;
  for (int i = 0; i < cells; ++i) used.set(VideoMemory()[i * 2 + 1]);
  return used;
}

// Cells of the attribute show otherwise in the other blink phase.
bool AttributeBlinks(uint8_t attribute, bool blinkVisible, uint8_t shownForeground,
                     const uint8_t* dac) {
  uint8_t other = ColoursOf(attribute, !blinkVisible).foreground;
  return other != shownForeground && DacColour(dac, other) != DacColour(dac, shownForeground);
}

}  // namespace

ScanLines CursorScanLines(uint16_t shape) {
  int first = (shape >> 8) & 0x1F;
  int last = shape & 0x1F;
  if (first <= 7 && last <= 7) {
    // The 8-line cell convention of the older adapters, stretched to 16 lines the way the IBM
    // VGA does it: the underline 6-7 becomes lines 13-14, a full block 0-7 lines 0-14.
    first = first == 0 ? 0 : first * 2 + 1;
    last = last * 2;
  }
  return {first, std::min(last, CellLines - 1)};
}

uint32_t ShownScreen::Colour(uint8_t entry) const { return DacColour(dac.data(), entry); }

int64_t ShownScreen::NextChange(CursorBlinker cursor) const {
  if (cursorOn && cursor == CursorBlinker::Host) return NextMultiple(frame, CursorPhaseFrames);
  if (blinks) return NextMultiple(frame, BlinkPhaseFrames);
  return NoFrame;
}

bool ShownScreen::operator==(const ShownScreen& other) const {
  bool cursorSame =
      cursorShown == other.cursorShown &&
      (!cursorShown ||
       (cursorColumn == other.cursorColumn && cursorRow == other.cursorRow &&
        cursorLines.first == other.cursorLines.first &&
        cursorLines.last == other.cursorLines.last && cursorColour == other.cursorColour));
  return columns == other.columns && cursorSame && cells == other.cells && dac == other.dac;
}

ShownScreen CaptureScreen(int64_t frame) {
  ShownScreen screen;
  screen.frame = frame;
  screen.columns = ScreenColumns();
  std::copy(Dac(), Dac() + DacBytes, screen.dac.begin());
  bool blinkVisible = BlinkPhaseVisible(frame);
  // Each attribute's colours in this frame found once for the screen rather than once a cell.
  int cells = screen.columns * ScreenRows;
  std::bitset<256> used = AttributesOnScreen(cells);
  std::array<CellColours, 256> colours;
  for (int attribute = 0; attribute < 256; ++attribute) {
    if (!used[static_cast<size_t>(attribute)]) continue;
    CellColours shown = ColoursOf(static_cast<uint8_t>(attribute), blinkVisible);
    colours[attribute] = shown;
    if (AttributeBlinks(static_cast<uint8_t>(attribute), blinkVisible, shown.foreground, Dac())) {
      screen.blinks = true;
    }
  }
  for (int i = 0; i < cells; ++i) {
    uint8_t attribute = VideoMemory()[i * 2 + 1];
    screen.cells[i] = {VideoMemory()[i * 2], colours[attribute].foreground,
                       colours[attribute].background};
  }
  screen.cursorOn = CursorVisible();
  screen.cursorShown = screen.cursorOn && CursorPhaseVisible(frame);
  screen.cursorColumn = CursorColumn();
  screen.cursorRow = CursorRow();
  screen.cursorShape = CursorShape();
  if (screen.cursorOn) {
    screen.cursorLines = CursorScanLines(screen.cursorShape);
    const uint8_t* cell = CellAt(screen.cursorColumn, screen.cursorRow);
    screen.cursorColour = ColoursOf(cell[1], true).foreground;
  }
  return screen;
}

int64_t NextScreenChange(int64_t frame) {
  if (CursorVisible()) return NextMultiple(frame, CursorPhaseFrames);
  bool blinkVisible = BlinkPhaseVisible(frame);
  std::bitset<256> used = AttributesOnScreen(ScreenColumns() * ScreenRows);
  for (int attribute = 0; attribute < 256; ++attribute) {
    auto shown = static_cast<uint8_t>(attribute);
    if (used[static_cast<size_t>(attribute)] &&
        AttributeBlinks(shown, blinkVisible, ColoursOf(shown, blinkVisible).foreground, Dac())) {
      return NextMultiple(frame, BlinkPhaseFrames);
    }
  }
  return NoFrame;
}

}  // namespace pc
