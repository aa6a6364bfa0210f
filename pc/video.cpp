#include "video.h"

#include <cstring>

#include "machine_internal.h"
#include "program.h"

namespace pc {

uint8_t VideoMemory[VideoMemoryBytes];

namespace {

int Mode = 3;
int Columns = 80;
int CursorX = 0;
int CursorY = 0;
uint16_t Shape = UnderlineCursor;

void ScrollUp(uint8_t blankAttribute) {
  int rowBytes = Columns * 2;
  std::memmove(VideoMemory, VideoMemory + rowBytes,
               static_cast<size_t>(rowBytes * (ScreenRows - 1)));
  uint8_t* last = VideoMemory + rowBytes * (ScreenRows - 1);
  for (int i = 0; i < Columns; ++i) {
    last[i * 2] = ' ';
    last[i * 2 + 1] = blankAttribute;
  }
}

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
    ScrollUp(IsGraphicsMode() ? 0 : CellAt(CursorX, CursorY)[1]);
  }
}

void TeletypeWrite(const std::string& text) {
  for (char c : text) TeletypeWrite(static_cast<uint8_t>(c));
}

}  // namespace pc
