/*
 * Draws text straight into video memory and reads keys, over a machine layer whose cursor counts
 * from 0 while the public functions here count from 1. Written characters go through PutChar,
 * which stores a cell, moves the cursor and wraps or scrolls. The attributes and the owed scan
 * code live in the running program's LibraryMemory, and InitConsole sets them from the screen.
 * Writing and clearing pass pc::ConsoleCheckpoint first, where a pending Ctrl-Break ends the
 * program.
 */
#include "toolkit/console.h"

#include "pc/dos.h"
#include "pc/machine.h"
#include "toolkit/library_memory.h"

namespace toolkit {

uint8_t* ScreenBuffer() { return pc::VideoMemory(); }
const uint16_t HiddenCursor = pc::HiddenCursor;

uint8_t& CurrentAttribute() { return Library().currentAttribute; }
uint8_t& NormalAttribute() { return Library().normalAttribute; }

namespace {

int& PendingScanCode() { return Library().pendingScanCode; }

// The rows from row to the last move up by one, a blank row in CurrentAttribute coming in.
void ScrollUpFrom(int row) {
  pc::ScrollUp(1, CurrentAttribute(), row, 0, pc::ScreenRows - 1, pc::ScreenColumns() - 1);
}

// Keeps the column; on the last row the text scrolls up and the cursor stays.
void LineFeed() {
  if (pc::CursorRow() < pc::ScreenRows - 1) {
    pc::SetCursorPosition(pc::CursorColumn(), pc::CursorRow() + 1);
  } else {
    ScrollUpFrom(0);
  }
}

void PutChar(uint8_t c) {
  int column = pc::CursorColumn();
  switch (c) {
    case 7:
      pc::Bell();
      return;
    case 8:
      if (column > 0) pc::SetCursorPosition(column - 1, pc::CursorRow());
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      pc::SetCursorPosition(0, pc::CursorRow());
      return;
    default:
      break;
  }
  uint8_t* cell = pc::CellAt(column, pc::CursorRow());
  cell[0] = c;
  cell[1] = CurrentAttribute();
  if (column + 1 < pc::ScreenColumns()) {
    pc::SetCursorPosition(column + 1, pc::CursorRow());
  } else {
    // The column goes to 0 first because LineFeed keeps it. Wrapping is immediate, so filling the
    // bottom right cell scrolls the screen.
    pc::SetCursorPosition(0, pc::CursorRow());
    LineFeed();
  }
}

}  // namespace

void InitConsole() {
  const uint8_t* cell = pc::CellAt(pc::CursorColumn(), pc::CursorRow());
  NormalAttribute() = cell[1] & 0x7F;
  CurrentAttribute() = NormalAttribute();
  PendingScanCode() = -1;
}

void MoveTo(int column, int row) {
  // A position off the screen leaves the cursor where it was; it is not clamped.
  if (column < 1 || column > pc::ScreenColumns() || row < 1 || row > pc::ScreenRows) return;
  pc::SetCursorPosition(column - 1, row - 1);
}

int CursorColumn() { return pc::CursorColumn() + 1; }
int CursorRow() { return pc::CursorRow() + 1; }

void SetForeground(int colour) {
  // Colours 16 to 31 blink: 20 on 0x14 gives 0x10 | 4 | 0x80 = 0x94. Below 16, blink is cleared.
  uint8_t blink = colour >= 16 ? 0x80 : 0;
  CurrentAttribute() = static_cast<uint8_t>((CurrentAttribute() & 0x70) | (colour & 15) | blink);
}

void SetBackground(int colour) {
  CurrentAttribute() = static_cast<uint8_t>((CurrentAttribute() & 0x8F) | ((colour & 7) << 4));
}

void SetBright() { CurrentAttribute() |= 0x08; }
void ClearBright() { CurrentAttribute() &= static_cast<uint8_t>(~0x08); }
void RestoreNormalAttribute() { CurrentAttribute() = NormalAttribute(); }

void ClearScreen() {
  pc::ConsoleCheckpoint();
  // A count of 0 blanks the whole window instead of moving it.
  pc::ScrollUp(0, CurrentAttribute(), 0, 0, pc::ScreenRows - 1, pc::ScreenColumns() - 1);
  pc::SetCursorPosition(0, 0);
}

void ClearToLineEnd() {
  pc::ConsoleCheckpoint();
  int row = pc::CursorRow();
  pc::ScrollUp(0, CurrentAttribute(), row, pc::CursorColumn(), row, pc::ScreenColumns() - 1);
}

void DeleteLine() {
  pc::ConsoleCheckpoint();
  ScrollUpFrom(pc::CursorRow());
}

void WriteChar(uint8_t character) {
  pc::ConsoleCheckpoint();
  PutChar(character);
}

void WriteText(std::string_view text) {
  pc::ConsoleCheckpoint();
  for (char c : text) PutChar(static_cast<uint8_t>(c));
}

void WriteText(const ShortString& text) { WriteText(View(text)); }

void WriteLine(std::string_view text) {
  WriteText(text);
  // Text that ends in the last column has already wrapped, so this line end leaves an empty row
  // after it.
  PutChar(13);
  PutChar(10);
}

uint8_t GetKey() {
  if (PendingScanCode() >= 0) {
    pc::ConsoleCheckpoint();
    auto scan = static_cast<uint8_t>(PendingScanCode());
    PendingScanCode() = -1;
    return scan;
  }
  uint16_t keyword = pc::ReadKey();
  auto character = static_cast<uint8_t>(keyword & 0xFF);
  // The key word 0x4B00 gives 0 now and 0x4B on the next call; -1 means nothing is owed.
  if (character == 0) PendingScanCode() = keyword >> 8;
  return character;
}

bool KeyWaiting() { return PendingScanCode() >= 0 || pc::KeyWaiting(); }

void WaitForKey() {
  while (!KeyWaiting()) pc::WaitForKeystroke();
}

// Leaves an owed scan code for the next GetKey.
uint16_t GetBiosKey() { return pc::ReadKey(); }

void Pause(uint16_t ms) {
  if (ms == 0) return;
  pc::WaitUntil(pc::Now() + pc::Milliseconds(ms));
}

void SetVideoMode(int mode) {
  // Anything but modes 0 to 3 and 7 becomes 3.
  if (mode < 0 || (mode > 3 && mode != 7)) mode = 3;
  pc::SetVideoMode(mode);
  CurrentAttribute() = NormalAttribute();
}

void SetGraphicsMode(int mode) {
  if (mode < 4 || mode > 6) return;
  pc::SetVideoMode(mode);
}

uint16_t GetCursorShape() { return pc::CursorShape(); }
void SetCursorShape(uint16_t shape) { pc::SetCursorShape(shape); }

ShortString GetEnvVar(std::string_view name) { return MakeShortString(pc::GetEnvironment(name)); }

int RunCommand(std::string_view path, std::string_view tail) {
  return pc::Execute(path.substr(0, 79), tail.substr(0, 126));
}

}  // namespace toolkit
