/*
 * Runs the whole show in one pass, each phase blocking until it is over. Between phases the screen
 * is faded out, redrawn and faded in again, but the art is drawn with the palette already back, so
 * its lines are seen arriving. Keys typed early stay queued and end the marquee at its first test.
 */
#include "newsview/newsview.h"

#include "toolkit/console.h"
#include "toolkit/fader.h"
#include "newsview/art_file.h"
#include "newsview/art_location.h"
#include "newsview/marquee.h"
#include "newsview/talking_head.h"
#include "newsview/tick_timer.h"

namespace newsview {

using toolkit::ClearScreen;
using toolkit::FadeIn;
using toolkit::FadeOut;
using toolkit::GetCursorShape;
using toolkit::GetKey;
using toolkit::HiddenCursor;
using toolkit::InitConsole;
using toolkit::InitFader;
using toolkit::KeyWaiting;
using toolkit::Pause;
using toolkit::SetBackground;
using toolkit::SetCursorShape;
using toolkit::SetForeground;
using toolkit::SetVideoMode;
using toolkit::StartPalette;

namespace {

constexpr uint16_t MainScreenSelector = 9;

// Every key typed so far, both codes of an extended key included, is read and dropped.
void DrainKeys() {
  // RunMarquee returns with a key still queued, so the first read needs no test. An extended key
  // reads as 0, then its scan code, which the loop takes.
  GetKey();
  while (KeyWaiting()) GetKey();
}

}  // namespace

void NewsviewProgram() {
  InitConsole();
  InitFader();
  InstallTickTimer();
  SetVideoMode(3);
  uint16_t savedCursorShape = GetCursorShape();
  SetCursorShape(HiddenCursor);

  FadeOut(0);
  ShowFace(MainScreenSelector, 0);
  FadeIn(StartPalette(), 10);
  SetForeground(7);
  SetBackground(0);
  PlayScript(NewsScript);

  FadeOut(10);
  ClearScreen();
  FadeIn(StartPalette(), 0);
  ShowArtFile(ArtFilePath);

  SetBackground(0);
  RunMarquee(HitAnyKey);
  DrainKeys();

  FadeOut(0);
  ClearScreen();
  ShowFace(MainScreenSelector, 0);
  SetForeground(7);
  FadeIn(StartPalette(), 10);
  PlayScript(ClosingScript);

  FadeOut(10);
  Pause(100);
  SetVideoMode(3);
  SetCursorShape(savedCursorShape);
}

}  // namespace newsview
