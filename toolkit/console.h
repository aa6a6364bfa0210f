// The text console the programs use: positions are (column, row), 1-based, and the output area is
// the whole screen.
#pragma once
#include <cstdint>
#include <string_view>

#include "toolkit/short_string.h"

namespace toolkit {

// The visible text screen: cells of character byte then attribute byte, row-major. Written
// directly, it changes neither the cursor nor CurrentAttribute.
inline constexpr int ScreenCells = 80 * 25;
uint8_t* ScreenBuffer();

// The attribute text is written in, and the one RestoreNormalAttribute brings back: bits 0-3
// foreground, 4-6 background, 7 blink.
uint8_t& CurrentAttribute();
uint8_t& NormalAttribute();

// Reads NormalAttribute from the cell under the cursor, blink cleared; CurrentAttribute follows.
void InitConsole();

void MoveTo(int column, int row);
int CursorColumn();
int CursorRow();

void SetForeground(int colour);
void SetBackground(int colour);
void SetBright();
void ClearBright();
void RestoreNormalAttribute();

void ClearScreen();
void ClearToLineEnd();
void DeleteLine();
void WriteChar(uint8_t character);
void WriteText(std::string_view text);
void WriteText(const ShortString& text);
void WriteLine(std::string_view text);

// The character of the next key; an extended key gives 0, then its scan code.
uint8_t GetKey();
bool KeyWaiting();
// Sleeps until a key waits, taking none.
void WaitForKey();
// Scan code * 256 + character.
uint16_t GetBiosKey();
void Pause(uint16_t ms);

void SetVideoMode(int mode);
void SetGraphicsMode(int mode);
// Start scan line * 256 + end scan line.
uint16_t GetCursorShape();
void SetCursorShape(uint16_t shape);
extern const uint16_t HiddenCursor;

ShortString GetEnvVar(std::string_view name);
// Runs the program at path (79 characters at most) with the command tail (126 at most) and waits;
// returns the DOS error code of starting it, 0 when it ran.
int RunCommand(std::string_view path, std::string_view tail);

}  // namespace toolkit
