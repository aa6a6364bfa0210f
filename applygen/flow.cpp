/*
 * Runs the program from title screen to end screen. The role menu leaves its result in LastKey and
 * SelectedRole; Enter leads to the questionnaire and any other key word past it, and both ways
 * meet again at the credit and the end image. The rename comes after the questionnaire and needs
 * its file closed.
 */
#include "applygen/flow.h"

#include "applygen/application_file.h"
#include "applygen/application_rename.h"
#include "toolkit/console.h"
#include "applygen/credit.h"
#include "toolkit/fader.h"
#include "applygen/images.h"
#include "applygen/questionnaire.h"
#include "applygen/role_menu.h"

namespace applygen {

using toolkit::ClearScreen;
using toolkit::FadeIn;
using toolkit::FadeOut;
using toolkit::GetCursorShape;
using toolkit::HiddenCursor;
using toolkit::InitConsole;
using toolkit::InitFader;
using toolkit::MoveTo;
using toolkit::SetBackground;
using toolkit::SetCursorShape;
using toolkit::SetForeground;
using toolkit::StartPalette;

int16_t SelectedRole;
uint16_t LastKey;
uint16_t SavedCursorShape;

namespace {

constexpr uint16_t StepPause = 10;

// Every change of screen after the first happens while the display is black.
void ShowScreen(void (*paint)()) {
  FadeOut(StepPause);
  paint();
  FadeIn(StartPalette(), StepPause);
}

}  // namespace

void ApplygenProgram() {
  // The globals outlive a run in the same process; a stale created flag would start a rename after
  // a menu left without Enter.
  SelectedRole = 0;
  LastKey = 0;
  SavedCursorShape = 0;
  Application = {};
  InitConsole();
  InitFader();
  SetBackground(0);
  ClearScreen();
  // Read before hiding, or the hidden shape would be the one restored later.
  SavedCursorShape = GetCursorShape();
  SetCursorShape(HiddenCursor);
  FadeOut(0);
  UnpackScreen(TitleImage);
  DrawCaption(1, true);
  SelectedRole = 1;
  FadeIn(StartPalette(), StepPause);
  ChooseRole(LastKey, SelectedRole);

  // The low byte is the character, so the scan code above it doesn't matter.
  if ((LastKey & 0xFF) == 13) {
    ShowScreen([] {
      SetBackground(0);
      SetForeground(15);
      ClearScreen();
      UnpackScreen(QuestionImage);
      MoveTo(10, 5);
      SetCursorShape(SavedCursorShape);
    });
    RunQuestionnaire(SelectedRole);
  }

  SetCursorShape(HiddenCursor);
  if (Application.created) {
    CloseApplicationFile();
    RenameApplicationFile(SelectedRole);
  }
  // Brings the palette back over a blank screen, as ShowCredit does no fading itself.
  ShowScreen([] { ClearScreen(); });
  ShowCredit();
  ShowScreen([] {
    ClearScreen();
    UnpackScreen(EndImage);
    MoveTo(1, 25);
  });
  SetCursorShape(SavedCursorShape);
}

}  // namespace applygen
