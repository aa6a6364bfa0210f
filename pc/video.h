// Text video memory, the video mode, the BIOS cursor and the BIOS teletype output.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// The text page at segment B800: cells of character byte then attribute byte, row-major,
// ScreenColumns() cells a row.
inline constexpr int VideoMemoryBytes = 0x4000;
uint8_t* VideoMemory();

int VideoMode();
int ScreenColumns();
inline constexpr int ScreenRows = 25;
bool IsGraphicsMode();
// BIOS mode set: modes 0-6 as given, 7 kept as 80x25 text, anything else becomes 3. Clears the
// screen (blanks in attribute 7, or 0 in the graphics modes), homes the cursor, loads the default
// DAC and the mode's cursor shape.
void SetVideoMode(int mode);
// The cell at the 0-based column and row of the current mode, or nullptr off the screen.
uint8_t* CellAt(int column, int row);

// The BIOS cursor, 0-based.
int CursorColumn();
int CursorRow();
void SetCursorPosition(int column, int row);
inline constexpr uint16_t UnderlineCursor = 0x0607;
inline constexpr uint16_t HiddenCursor = 0x2000;
uint16_t CursorShape();
void SetCursorShape(uint16_t shape);
bool CursorVisible();

// BIOS scroll up (interrupt 10h, function 06h): the window of rows top to bottom and columns left
// to right, 0-based and clipped to the screen, moves up by lines, and the rows it frees become
// blanks in blankAttribute. 0 lines, or more than the window has, blanks the whole window.
void ScrollUp(int lines, uint8_t blankAttribute, int top, int left, int bottom, int right);

// BIOS teletype output: control codes 7, 8, 10 and 13 act; other codes are written at the cursor,
// keeping the cell's attribute; the screen scrolls up from the last row. Used for DOS's own output.
void TeletypeWrite(uint8_t character);
void TeletypeWrite(const std::string& text);
// Sounds the bell, as code 7 does.
void Bell();

}  // namespace pc
