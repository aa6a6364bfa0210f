/*
 * Turns a table of steps into timed screen output, one blocking step after another. The timed
 * pieces share one tick count: a face frame or a letter resets it before drawing and waits on it
 * afterwards, so the time spent drawing is part of the hold and not added to it.
 */
#include "newsview/talking_head.h"

#include "toolkit/console.h"
#include "newsview/images.h"
#include "newsview/tick_timer.h"

namespace newsview {

using toolkit::MakeShortString;
using toolkit::MoveTo;
using toolkit::PackedScreen;
using toolkit::ShortString;
using toolkit::WriteChar;
using toolkit::WriteText;

namespace {

constexpr int TextWindowColumn = 36;
constexpr uint16_t MainScreenSelector = 9;

const PackedScreen* const FaceFrames[4] = {&FaceFrame1, &FaceFrame2, &FaceFrame3, &FaceFrame4};

// A wait of n ticks counted from a reset ends at the (n - 1)th interrupt after it: within the
// tick in progress for 0 and 1, at the next interrupt for 2.
void WaitAfterReset(uint16_t ticks) {
  // Zero is kept out because 0 - 1 would wrap to 65535 ticks. A hold of 3 passes 2.
  if (ticks != 0) WaitTicks(static_cast<uint16_t>(ticks - 1));
}

}  // namespace

void ShowFace(uint16_t selector, uint16_t hold) {
  if (selector == MainScreenSelector) {
    UnpackScreen(MainScreen);
    return;
  }
  // Keeps the index within the four frames; a refused selector also skips the reset and the hold.
  if (selector < 1 || selector > 4) return;
  ResetTicks();
  UnpackScreen(*FaceFrames[selector - 1]);
  WaitAfterReset(hold);
}

void TypeChunk(ShortString text, uint16_t ticksPerLetter) {
  for (int i = 0; i < text.length; ++i) {
    ResetTicks();
    WriteChar(static_cast<uint8_t>(text.text[i]));
    WaitAfterReset(ticksPerLetter);
  }
}

void PlayScript(SpeechScript script) {
  for (const ScriptStep& step : script) {
    switch (step.kind) {
      case StepKind::LineStart:
        MoveTo(TextWindowColumn, step.number);
        break;
      case StepKind::Face:
        ShowFace(step.number, step.ticks);
        break;
      case StepKind::MainScreen:
        ShowFace(MainScreenSelector, 0);
        break;
      case StepKind::Say:
        TypeChunk(MakeShortString(step.text), step.ticks);
        break;
      case StepKind::Print:
        WriteText(step.text);
        break;
      case StepKind::Wait:
        // The count goes in whole here, without WaitAfterReset's minus one, so a Wait of 2 lasts
        // one interrupt longer than a face hold of 2.
        ResetTicks();
        WaitTicks(step.ticks);
        break;
    }
  }
}

}  // namespace newsview
