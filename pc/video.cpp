#include "pc/video.h"

#include <algorithm>
#include <cstring>

#include "pc/machine_internal.h"
#include "pc/program.h"

namespace pc {

uint8_t VideoMemory[VideoMemoryBytes];

namespace {

int Mode = 3;
int Columns = 80;
int CursorX = 0;
int CursorY = 0;
uint16_t Shape = UnderlineCursor;
// The rows a scroll moves, on their way.
uint8_t ScrollBuffer[VideoMemoryBytes];

}  // namespace

int VideoMode() { return Mode; }
int ScreenColumns() { return Columns; }
bool IsGraphicsMode() { return Mode >= 4 && Mode <= 6; }

void SetVideoMode(int mode) {
  if (mode < 0 || (mode > 7)) mode = 3;
  Mode = mode;
  Columns = (mode == 0 || mode == 1 || mode == 4 || mode == 5) ? 40 : 80;
  uint8_t blank = IsGraphicsMode() ? 0 : 7;
  for (int i = 0; i < VideoMemoryBytes; i += 2) {
    VideoMemory[i] = ' ';
    VideoMemory[i + 1] = blank;
  }
  CursorX = CursorY = 0;
  Shape = UnderlineCursor;
  internal::ResetDac();
}

uint8_t* CellAt(int column, int row) {
  if (column < 0 || column >= Columns || row < 0 || row >= ScreenRows) return nullptr;
  return VideoMemory + (row * Columns + column) * 2;
}

int CursorColumn() { return CursorX; }
int CursorRow() { return CursorY; }
void SetCursorPosition(int column, int row) {
  if (column < 0 || column >= Columns || row < 0 || row >= ScreenRows) return;
  CursorX = column;
  CursorY = row;
}
uint16_t CursorShape() { return Shape; }
void SetCursorShape(uint16_t shape) { Shape = shape; }
bool CursorVisible() { return (Shape & HiddenCursor) == 0 && !IsGraphicsMode(); }

void ScrollUp(int lines, uint8_t blankAttribute, int top, int left, int bottom, int right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, ScreenRows - 1);
  right = std::min(right, Columns - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  size_t width = static_cast<size_t>(right - left + 1) * 2;
  // Under a sanitizer a move copies byte by byte and a copy checks both ranges on every call, so
  // the rows go in as few copies as can be: the window's rows are one run of memory when they are
  // the screen's whole width, and two rows of a narrower window never overlap. A run overlaps
  // itself where it moves by fewer rows than it has, so it goes through a buffer.
  int moved = height - lines;
  if (moved > 0 && width == static_cast<size_t>(Columns) * 2) {
    size_t bytes = width * static_cast<size_t>(moved);
    std::memcpy(ScrollBuffer, CellAt(left, top + lines), bytes);
    std::memcpy(CellAt(left, top), ScrollBuffer, bytes);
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
  switch (character) {
    case 7:
      Bell();
      return;
    case 8:
      if (CursorX > 0) --CursorX;
      return;
    case 13:
      CursorX = 0;
      return;
    case 10:
      break;
    default: {
      uint8_t* cell = CellAt(CursorX, CursorY);
      cell[0] = character;
      if (++CursorX < Columns) return;
      CursorX = 0;
      break;
    }
  }
  if (CursorY + 1 < ScreenRows) {
    ++CursorY;
  } else {
    // As the BIOS does, the new row takes the attribute found at the cursor.
    ScrollUp(1, IsGraphicsMode() ? 0 : CellAt(CursorX, CursorY)[1], 0, 0, ScreenRows - 1,
             Columns - 1);
  }
}

void TeletypeWrite(const std::string& text) {
  for (char c : text) TeletypeWrite(static_cast<uint8_t>(c));
}

}  // namespace pc
