/*
 * Turns the machine's video memory, DAC and cursor into the cells and colours a host draws, and
 * gathers what changed since the last hand-over. Take brings the kept copies up to date through
 * Update, applies the blink and cursor phases of the frame, and adds the waiting changes to the
 * caller's. NextChange goes through the same Update, so changes it comes upon wait in pending_ for
 * the next Take. The first use and a change of video mode read the screen whole instead of
 * comparing.
 */
#include "pc/screen_capture.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace pc {

namespace {

// Strictly later than frame, even when frame is itself a multiple: with step 8, 7 gives 8 and 8
// gives 16.
int64_t NextMultiple(int64_t frame, int64_t step) { return (frame / step + 1) * step; }

uint32_t DacColour(const uint8_t* dac, uint8_t entry) {
  const uint8_t* rgb = dac + entry * 3;
  return static_cast<uint32_t>(EightBit(rgb[0])) << 16 |
         static_cast<uint32_t>(EightBit(rgb[1])) << 8 | EightBit(rgb[2]);
}

// Cells of the attribute show otherwise in the other blink phase.
bool AttributeBlinks(uint8_t attribute, bool blinkVisible, uint8_t shownForeground,
                     const uint8_t* dac) {
  // Two entries may hold the same colour, and then the flip cannot be seen, so the DAC decides as
  // well as the entry numbers.
  uint8_t other = ColoursOf(attribute, !blinkVisible).foreground;
  return other != shownForeground && DacColour(dac, other) != DacColour(dac, shownForeground);
}

int64_t NextChangeAfter(int64_t frame, bool cursorOn, bool blinks, CursorBlinker cursor) {
  // The text's blink is not looked at here, so a cursor phase must not step over a blink phase:
  // BlinkPhaseFrames has to be a multiple of CursorPhaseFrames.
  if (cursorOn && cursor == CursorBlinker::Host) return NextMultiple(frame, CursorPhaseFrames);
  if (blinks) return NextMultiple(frame, BlinkPhaseFrames);
  return NoFrame;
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
  return NextChangeAfter(frame, cursorOn, blinks, cursor);
}

// Compares what can be seen: a hidden cursor's place, lines and colour do not count, nor does the
// frame number.
bool ShownScreen::operator==(const ShownScreen& other) const {
  bool cursorSame =
      cursorShown == other.cursorShown &&
      (!cursorShown ||
       (cursorColumn == other.cursorColumn && cursorRow == other.cursorRow &&
        cursorLines.first == other.cursorLines.first &&
        cursorLines.last == other.cursorLines.last && cursorColour == other.cursorColour));
  return columns == other.columns && cursorSame && cells == other.cells && dac == other.dac;
}

// A capture that knows nothing yet reads the screen whole.
ShownScreen CaptureScreen(int64_t frame) {
  ScreenCapture fresh;
  ScreenChanges whole;
  return fresh.Take(frame, whole);
}

const ShownScreen& ScreenCapture::Take(int64_t frame, ScreenChanges& changes) {
  Update();
  // The flip comes after Update because it works from memory_ and the attribute counts, which must
  // match the machine by then. Cells Update has just shown in the old phase are flipped with the
  // rest.
  if (BlinkPhaseVisible(frame) != blinkVisible_) FlipBlinkPhase();
  screen_.frame = frame;
  bool cursorShown = screen_.cursorOn && CursorPhaseVisible(frame);
  if (cursorShown != screen_.cursorShown) {
    screen_.cursorShown = cursorShown;
    pending_.cursor = true;
  }
  // Added, not assigned, so that changes the caller still holds from an earlier Take stay;
  // emptying pending_ then hands each one over once.
  changes.Add(pending_);
  pending_ = {};
  return screen_;
}

int64_t ScreenCapture::NextChange(int64_t frame, CursorBlinker cursor) {
  Update();
  return NextChangeAfter(frame, screen_.cursorOn, screen_.blinks, cursor);
}

void ScreenCapture::Update() {
  if (!known_ || VideoMode() != mode_) {
    ReadWhole();
    return;
  }
  int columns = screen_.columns;
  auto rowBytes = static_cast<size_t>(columns) * 2;
  const uint8_t* memory = VideoMemory();
  bool changed = false;
  if (std::memcmp(memory, memory_.data(), rowBytes * ScreenRows) != 0) {
    for (int row = 0; row < ScreenRows; ++row) {
      const uint8_t* now = memory + row * rowBytes;
      uint8_t* was = memory_.data() + row * rowBytes;
      if (std::memcmp(now, was, rowBytes) == 0) continue;
      auto same = [&](int column) {
        return now[column * 2] == was[column * 2] && now[column * 2 + 1] == was[column * 2 + 1];
      };
      // The row is known to differ, so both scans stop at a differing cell and need no bounds
      // check. With columns 3 and 10 changed the span is 3 to 10, and the equal cells between are
      // shown again unchanged.
      int first = 0;
      while (same(first)) ++first;
      int last = columns - 1;
      while (same(last)) --last;
      for (int column = first; column <= last; ++column) {
        uint8_t before = was[column * 2 + 1];
        uint8_t after = now[column * 2 + 1];
        --attributeCells_[before];
        ++attributeCells_[after];
        // The top bit is the blink bit: 0x07 becoming 0x87 adds 1, the reverse takes 1 off.
        blinkBitCells_[row] += (after >> 7) - (before >> 7);
        ShowCell(row * columns + column, now[column * 2], after);
      }
      // Copied only after the loop, which reads the old attributes from here to keep the counts
      // right.
      std::memcpy(was + first * 2, now + first * 2, static_cast<size_t>(last - first + 1) * 2);
      pending_.rows[row].Add(first, last);
    }
    changed = true;
  }
  const uint8_t* dac = Dac();
  if (std::memcmp(dac, screen_.dac.data(), DacBytes) != 0) {
    for (int entry = 0; entry < 256; ++entry) {
      if (std::memcmp(dac + entry * 3, screen_.dac.data() + entry * 3, 3) == 0) continue;
      std::memcpy(screen_.dac.data() + entry * 3, dac + entry * 3, 3);
      pending_.entries.set(static_cast<size_t>(entry));
    }
    changed = true;
  }
  // Blinking depends on the attributes and on the DAC's colours, so a change in either calls for a
  // new look.
  if (changed) FindBlink();
  // Runs even when nothing else changed, as the cursor moves by itself, and after memory_ is
  // current, since it takes the cursor's colour from there.
  ReadCursor();
}

void ScreenCapture::ReadWhole() {
  known_ = true;
  mode_ = VideoMode();
  int64_t frame = screen_.frame;
  screen_ = ShownScreen{};
  screen_.frame = frame;
  screen_.columns = ScreenColumns();
  int cells = screen_.columns * ScreenRows;
  std::copy_n(VideoMemory(), cells * 2, memory_.begin());
  std::copy(Dac(), Dac() + DacBytes, screen_.dac.begin());
  attributeCells_.fill(0);
  blinkBitCells_.fill(0);
  for (int i = 0; i < cells; ++i) {
    uint8_t attribute = memory_[i * 2 + 1];
    ++attributeCells_[attribute];
    blinkBitCells_[i / screen_.columns] += attribute >> 7;
    ShowCell(i, memory_[i * 2], attribute);
  }
  FindBlink();
  ReadCursor();
  // Replaces whatever was waiting, the cursor change just noted included: all covers it.
  pending_ = {};
  pending_.all = true;
}

void ScreenCapture::ShowCell(int i, uint8_t character, uint8_t attribute) {
  CellColours colours = ColoursOf(attribute, blinkVisible_);
  screen_.cells[i] = {character, colours.foreground, colours.background};
}

void ScreenCapture::ReadCursor() {
  bool on = CursorVisible();
  int column = CursorColumn();
  int row = CursorRow();
  uint16_t shape = CursorShape();
  // Last before first: a hidden cursor has no lines.
  ScanLines lines{0, -1};
  uint8_t colour = 0;
  if (on) {
    lines = CursorScanLines(shape);
    // Always the visible phase, so that the cursor keeps its colour while the text under it
    // blinks.
    colour = ColoursOf(memory_[(row * screen_.columns + column) * 2 + 1], true).foreground;
  }
  ShownScreen& s = screen_;
  if (on == s.cursorOn && column == s.cursorColumn && row == s.cursorRow &&
      shape == s.cursorShape && lines.first == s.cursorLines.first &&
      lines.last == s.cursorLines.last && colour == s.cursorColour) {
    return;
  }
  s.cursorOn = on;
  // Can only turn the cursor off; turning it on is left to Take, which knows the frame's phase.
  s.cursorShown = on && s.cursorShown;
  s.cursorColumn = column;
  s.cursorRow = row;
  s.cursorShape = shape;
  s.cursorLines = lines;
  s.cursorColour = colour;
  pending_.cursor = true;
}

// Only attributes with the blink bit show otherwise in the other phase, and only in text modes.
void ScreenCapture::FindBlink() {
  // The test compares one phase with the other, so its answer is the same in both and a flip need
  // not repeat it.
  screen_.blinks = false;
  for (int attribute = 0x80; attribute < 256 && !screen_.blinks; ++attribute) {
    auto shown = static_cast<uint8_t>(attribute);
    screen_.blinks =
        attributeCells_[shown] > 0 &&
        AttributeBlinks(shown, blinkVisible_, ColoursOf(shown, blinkVisible_).foreground, Dac());
  }
}

void ScreenCapture::FlipBlinkPhase() {
  blinkVisible_ = !blinkVisible_;
  // The colours of the attributes with the blink bit in the new phase, found once for the flip;
  // an attribute whose foreground is its background shows alike in both.
  std::array<CellColours, 128> colours;
  std::bitset<128> flips;
  for (int attribute = 0x80; attribute < 256; ++attribute) {
    if (attributeCells_[attribute] == 0) continue;
    auto blinking = static_cast<uint8_t>(attribute);
    colours[attribute - 0x80] = ColoursOf(blinking, blinkVisible_);
    flips[attribute - 0x80] =
        colours[attribute - 0x80].foreground != ColoursOf(blinking, !blinkVisible_).foreground;
  }
  // The phase itself has already turned, so cells written later still get the right colours.
  if (flips.none()) return;
  int columns = screen_.columns;
  for (int row = 0; row < ScreenRows; ++row) {
    // The row counts spare reading rows where no cell has the blink bit.
    if (blinkBitCells_[row] == 0) continue;
    for (int column = 0; column < columns; ++column) {
      int i = row * columns + column;
      uint8_t attribute = memory_[i * 2 + 1];
      if (attribute < 0x80 || !flips[attribute - 0x80]) continue;
      screen_.cells[i].foreground = colours[attribute - 0x80].foreground;
      screen_.cells[i].background = colours[attribute - 0x80].background;
      pending_.rows[row].Add(column, column);
    }
  }
}

bool ScreenChanges::Any() const {
  if (all || cursor || entries.any()) return true;
  return std::any_of(rows.begin(), rows.end(),
                     [](const ColumnSpan& span) { return !span.Empty(); });
}

void ScreenChanges::Add(const ScreenChanges& more) {
  all = all || more.all;
  for (int row = 0; row < ScreenRows; ++row) rows[row].Add(more.rows[row]);
  entries |= more.entries;
  cursor = cursor || more.cursor;
}

}  // namespace pc
