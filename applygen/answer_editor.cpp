#include "applygen/answer_editor.h"

#include "toolkit/caller.h"
#include "toolkit/console.h"

namespace applygen {

using toolkit::CallerIsRemote;
using toolkit::GetKey;
using toolkit::MoveTo;
using toolkit::ShortString;
using toolkit::WriteChar;

namespace {

constexpr int LineStart = 45;  // column of a visual line's first character
constexpr int FullLine = 26;   // the position after a line's 25th character
constexpr int LastRow = 25;    // the screen's
constexpr uint8_t Enter = 13;
constexpr uint8_t Backspace = 8;
constexpr uint8_t ExtendedKey = 0;  // its scan code comes with the next GetKey

// A door's applicant is a stranger on the board's line: a control character of theirs would reach
// the sysop's terminal through the file and their own through the echo. In a door only Enter and
// Backspace of the control characters are taken; every other one, and an extended key with its
// scan code, is neither stored nor echoed.
bool LeftOut(uint8_t c) {
  if (!CallerIsRemote() || c >= ' ' || c == Backspace) return false;
  if (c == ExtendedKey) GetKey();
  return true;
}

}  // namespace

void EditAnswer(ShortString& answer, int startRow) {
  int row = startRow;
  int position = 1;  // the next character goes to column 44 + position
  // Characters past the 255th are echoed but not stored; counting every echoed one lets
  // Backspace take back only what it erases from the screen.
  int echoed = answer.length;
  MoveTo(LineStart, row);
  for (;;) {
    uint8_t c = GetKey();
    if (c == Enter) return;
    if (LeftOut(c)) continue;
    if (c == Backspace) {
      if (position > 1) {
        --position;
        WriteChar(Backspace);
        WriteChar(' ');
        WriteChar(Backspace);
        if (echoed <= answer.length) RemoveLast(answer);
        --echoed;
      } else if (row > startRow) {
        // Back onto the end of the line above; its mark stays until the next wrap covers it.
        --row;
        MoveTo(LineStart + FullLine - 1, row);
        position = FullLine;
      }
      continue;
    }
    if (position == FullLine) {
      // A line below the screen's last would go on at the cursor there and scroll the whole
      // screen up over the art, a row for every 80 characters: the answer takes no more than the
      // screen can show.
      if (row == LastRow) continue;
      WriteChar('-');
      ++row;
      MoveTo(LineStart, row);
      position = 1;
    }
    Append(answer, static_cast<char>(c));
    ++echoed;
    WriteChar(c);
    ++position;
  }
}

}  // namespace applygen
