#include "screen_capture.h"

#include <algorithm>
#include <bitset>

namespace pc {

namespace {

int64_t NextMultiple(int64_t frame, int64_t step) { return (frame / step + 1) * step; }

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

uint32_t ShownScreen::Colour(uint8_t entry) const {
  const uint8_t* rgb = dac.data() + entry * 3;
  return static_cast<uint32_t>(EightBit(rgb[0])) << 16 |
         static_cast<uint32_t>(EightBit(rgb[1])) << 8 | EightBit(rgb[2]);
}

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
  // Each attribute's colours in this frame, and whether it shows otherwise in the other blink
  // phase, found once for the screen rather than once a cell: the page captures every frame.
  std::array<CellColours, 256> colours;
  std::bitset<256> blinking;
  for (int attribute = 0; attribute < 256; ++attribute) {
    CellColours shown = ColoursOf(static_cast<uint8_t>(attribute), blinkVisible);
    colours[attribute] = shown;
    uint8_t other = ColoursOf(static_cast<uint8_t>(attribute), !blinkVisible).foreground;
    blinking[attribute] =
        other != shown.foreground && screen.Colour(other) != screen.Colour(shown.foreground);
  }
  for (int i = 0; i < screen.columns * ScreenRows; ++i) {
    uint8_t attribute = VideoMemory[i * 2 + 1];
    screen.cells[i] = {VideoMemory[i * 2], colours[attribute].foreground,
                       colours[attribute].background};
    if (blinking[attribute]) screen.blinks = true;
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

}  // namespace pc
