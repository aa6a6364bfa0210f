#include "newsview/marquee.h"

#include "toolkit/console.h"

namespace newsview {

using toolkit::HiddenCursor;
using toolkit::KeyWaiting;
using toolkit::MoveTo;
using toolkit::Pause;
using toolkit::SetCursorShape;
using toolkit::SetForeground;
using toolkit::WaitForKey;
using toolkit::WriteChar;
using toolkit::WriteText;

namespace {

constexpr uint8_t SpinnerCharacters[4] = {'/', '-', '\\', 179};

// The call in progress, its place and spinner colour cut to their low byte: StepSpinner and the
// letter painter read it.
Marquee Current;
int SpinnerPhase;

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
  SpinnerPhase = SpinnerPhase % 4 + 1;
  SetForeground(Current.spinnerColour);
  WriteChar(SpinnerCharacters[SpinnerPhase - 1]);
}

void PaintLetterAndSpin(int k, int colour) {
  PaintLetter(k, colour);
  StepSpinner();
}

}  // namespace

void RunMarquee(const Marquee& marquee) {
  int edge = LowByte(marquee.edgeColour);
  int nearby = LowByte(marquee.nearColour);
  int centre = LowByte(marquee.centreColour);
  int base = LowByte(marquee.baseColour);
  uint16_t pause = marquee.pause;
  Current = marquee;
  Current.column = LowByte(marquee.column);
  Current.row = LowByte(marquee.row);
  Current.spinnerColour = LowByte(marquee.spinnerColour);
  SpinnerPhase = 1;
  MoveTo(Current.column, Current.row);
  SetForeground(base);
  WriteText(Current.text);
  int steps = Current.text.length - 2;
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

}  // namespace newsview
