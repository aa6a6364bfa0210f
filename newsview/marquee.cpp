#include "newsview/marquee.h"

#include "toolkit/console.h"

using namespace kuv;

namespace {

constexpr uint8_t SpinnerCharacters[4] = {'/', '-', '\\', 179};

// The call in progress: StepSpinner and the letter painter read it.
struct Marquee {
  int column;
  int row;
  int spinnerColour;
  ShortString text;
  int phase;
};
Marquee Current;

int LowByte(int value) { return value & 0xFF; }

// Letter k (1-based) in colour; past the end of the text there is no letter to paint.
void PaintLetter(int k, int colour) {
  if (k < 1 || k > Current.text.length) return;
  MoveTo(Current.column + k - 1, Current.row);
  SetForeground(colour);
  WriteText(std::string_view(&Current.text.text[k - 1], 1));
}

// Turns the spinner in the cell after the text by one phase.
void StepSpinner() {
  MoveTo(Current.column + Current.text.length, Current.row);
  Current.phase = Current.phase % 4 + 1;
  SetForeground(Current.spinnerColour);
  WriteChar(SpinnerCharacters[Current.phase - 1]);
}

void PaintLetterAndSpin(int k, int colour) {
  PaintLetter(k, colour);
  StepSpinner();
}

}  // namespace

void RunMarquee(int column, int row, int edgeColour, int nearColour, int centreColour,
                int baseColour, int spinnerColour, uint16_t pause, ShortString text) {
  int edge = LowByte(edgeColour);
  int nearby = LowByte(nearColour);
  int centre = LowByte(centreColour);
  int base = LowByte(baseColour);
  Current = {LowByte(column), LowByte(row), LowByte(spinnerColour), text, 1};
  MoveTo(Current.column, Current.row);
  SetForeground(base);
  WriteText(text);
  int steps = text.length - 2;
  if (steps < 1) {
    // Nothing moves: sleep until a key waits.
    WaitForKey();
    return;
  }
  for (;;) {
    for (int i = 1; i <= steps; ++i) {
      if (KeyWaiting()) return;
      if (i > 1) {
        SetCursorShape(HiddenCursor);
        PaintLetter(i - 1, edge);
      }
      PaintLetterAndSpin(i, nearby);
      PaintLetterAndSpin(i + 1, centre);
      PaintLetterAndSpin(i + 2, nearby);
      PaintLetterAndSpin(i + 3, edge);
      if (i > 2) {
        PaintLetterAndSpin(i - 2, base);
        Pause(pause);
      }
    }
    for (int i = steps; i >= 1; --i) {
      if (KeyWaiting()) return;
      PaintLetterAndSpin(i + 1, nearby);
      if (i > 1) PaintLetterAndSpin(i - 1, edge);
      PaintLetterAndSpin(i, nearby);
      PaintLetterAndSpin(i + 1, centre);
      PaintLetterAndSpin(i + 2, nearby);
      PaintLetterAndSpin(i + 3, edge);
      PaintLetterAndSpin(i + 4, base);
      Pause(pause);
    }
    if (KeyWaiting()) return;
  }
}
