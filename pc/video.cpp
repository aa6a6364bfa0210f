#include "pc/video.h"

#include <algorithm>
#include <cstring>

#include "pc/machine.h"
#include "pc/machine_internal.h"

namespace pc {

namespace {

Machine::VideoState& Video() { return Running().video; }

}  // namespace

uint8_t* VideoMemory() { return Video().memory; }

int VideoMode() { return Video().mode; }
int ScreenColumns() { return Video().columns; }
bool IsGraphicsMode() { return Video().mode >= 4 && Video().mode <= 6; }

void SetVideoMode(int mode) {
  if (mode < 0 || (mode > 7)) mode = 3;
  Machine::VideoState& v = Video();
  v.mode = mode;
  v.columns = (mode == 0 || mode == 1 || mode == 4 || mode == 5) ? 40 : 80;
  uint8_t blank = IsGraphicsMode() ? 0 : 7;
  for (int i = 0; i < VideoMemoryBytes; i += 2) {
    v.memory[i] = ' ';
    v.memory[i + 1] = blank;
  }
  v.cursorX = v.cursorY = 0;
  v.shape = UnderlineCursor;
  internal::ResetDac();
}

uint8_t* CellAt(int column, int row) {
  Machine::VideoState& v = Video();
  if (column < 0 || column >= v.columns || row < 0 || row >= ScreenRows) return nullptr;
  return v.memory + (row * v.columns + column) * 2;
}

int CursorColumn() { return Video().cursorX; }
int CursorRow() { return Video().cursorY; }
void SetCursorPosition(int column, int row) {
  Machine::VideoState& v = Video();
  if (column < 0 || column >= v.columns || row < 0 || row >= ScreenRows) return;
  v.cursorX = column;
  v.cursorY = row;
}
uint16_t CursorShape() { return Video().shape; }
void SetCursorShape(uint16_t shape) { Video().shape = shape; }
bool CursorVisible() { return (Video().shape & HiddenCursor) == 0 && !IsGraphicsMode(); }

void ScrollUp(int lines, uint8_t blankAttribute, int top, int left, int bottom, int right) {
  Machine::VideoState& v = Video();
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, ScreenRows - 1);
  right = std::min(right, v.columns - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  size_t width = static_cast<size_t>(right - left + 1) * 2;
  // Under a sanitizer a move copies byte by byte and a copy checks both ranges on every call, so
  // the rows go in as few copies as can be: the window's rows are one run of memory when they are
  // the screen's whole width, and two rows of a narrower window never overlap. A run overlaps
  // itself where it moves by fewer rows than it has, so it goes through a buffer.
  int moved = height - lines;
  if (moved > 0 && width == static_cast<size_t>(v.columns) * 2) {
    size_t bytes = width * static_cast<size_t>(moved);
    std::memcpy(v.scrollBuffer, CellAt(left, top + lines), bytes);
    std::memcpy(CellAt(left, top), v.scrollBuffer, bytes);
  } else {
    for (int row = top; row < top + moved; ++row)
      std::memcpy(CellAt(left, row), CellAt(left, row + lines), width);
  }
  // One blank cell doubles to a blank row, which the other freed rows copy.
  uint8_t* blankRow = CellAt(left, bottom - lines + 1);
  blankRow[0] = ' ';
  blankRow[1] = blankAttribute;
  for (size_t filled = 2; filled < width; filled *= 2)
    std::memcpy(blankRow + filled, blankRow, std::min(filled, width - filled));
  for (int row = bottom - lines + 2; row <= bottom; ++row)
    std::memcpy(CellAt(left, row), blankRow, width);
}

void TeletypeWrite(uint8_t character) {
  Machine::VideoState& v = Video();
  switch (character) {
    case 7:
      Bell();
      return;
    case 8:
      if (v.cursorX > 0) --v.cursorX;
      return;
    case 13:
      v.cursorX = 0;
      return;
    case 10:
      break;
    default: {
      uint8_t* cell = CellAt(v.cursorX, v.cursorY);
      cell[0] = character;
      if (++v.cursorX < v.columns) return;
      v.cursorX = 0;
      break;
    }
  }
  if (v.cursorY + 1 < ScreenRows) {
    ++v.cursorY;
  } else {
    // As the BIOS does, the new row takes the attribute found at the cursor.
    ScrollUp(1, IsGraphicsMode() ? 0 : CellAt(v.cursorX, v.cursorY)[1], 0, 0, ScreenRows - 1,
             v.columns - 1);
  }
}

void Bell() { Running().host->Bell(); }

void TeletypeWrite(const std::string& text) {
  for (char c : text) TeletypeWrite(static_cast<uint8_t>(c));
}

}  // namespace pc
