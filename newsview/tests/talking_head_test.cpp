/*
 * Plays faces, chunks and whole scripts on a headless machine and compares the emulated clock, the
 * cursor and the screen memory with what the steps ask for. Each test first calls
 * StartOnMainScreen inside the machine's run. TicksTaken then measures a piece of work in whole
 * timer ticks, and Snapshot shows whether the screen changed.
 */
#include "newsview/talking_head.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "newsview/images.h"
#include "newsview/tick_timer.h"
#include "hosts/headless/headless_machine.h"
#include "toolkit/console.h"

namespace newsview {

using toolkit::CursorColumn;
using toolkit::CursorRow;
using toolkit::InitConsole;
using toolkit::MakeShortString;
using toolkit::MoveTo;
using toolkit::ScreenBuffer;
using toolkit::SetBackground;
using toolkit::SetCursorShape;
using toolkit::SetForeground;
using toolkit::ShortString;
using toolkit::WriteText;

namespace {

using Screen = std::array<uint8_t, 4000>;

// The 4000 bytes are 80 x 25 cells of a character and an attribute each, so a changed colour shows
// up as well as a changed letter.
Screen Snapshot() {
  Screen s;
  std::memcpy(s.data(), ScreenBuffer(), s.size());
  return s;
}

// Starts the steps on a timer interrupt, so that every wait lasts whole ticks.
pc::Nanoseconds TicksTaken(const std::function<void()>& steps) {
  pc::WaitForTimerInterrupt();
  pc::Nanoseconds start = pc::Now();
  int64_t firstTick = pc::TicksBy(start);
  steps();
  pc::Nanoseconds end = pc::Now();
  int64_t ticks = pc::TicksBy(end) - firstTick;
  EXPECT_EQ(end, pc::TickTime(firstTick + ticks)) << "ended between interrupts";
  return ticks;
}

// The tick timer is hooked before the first ShowFace. The tests run on from the colours set here,
// grey on black.
void StartOnMainScreen() {
  InitConsole();
  InstallTickTimer();
  SetCursorShape(pc::HiddenCursor);
  ShowFace(9, 0);
  SetForeground(7);
  SetBackground(0);
}

TEST(TalkingHead, FaceHoldsAndLetterPace) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    StartOnMainScreen();
    struct Case {
      uint16_t frame;
      uint16_t hold;
      int64_t ticks;
    };
    // A hold of n lasts n - 1 ticks, as it is counted from a reset on an interrupt; 0 and 1 both
    // take no time.
    for (Case c : {Case{1, 0, 0}, Case{2, 1, 0}, Case{3, 2, 1}, Case{4, 4, 3}}) {
      EXPECT_EQ(TicksTaken([&] { ShowFace(c.frame, c.hold); }), c.ticks) << c.hold;
    }
    MoveTo(36, 6);
    struct Chunk {
      const char* text;
      uint16_t pace;
      int64_t ticks;
    };
    // The pace applies to each character: "abc" at 2 takes 3 x 1 ticks, "ab" at 5 takes 2 x 4.
    for (Chunk c : {Chunk{"abc", 0, 0}, Chunk{"abc", 1, 0}, Chunk{"abc", 2, 3}, Chunk{" ", 10, 9},
                    Chunk{"ab", 5, 8}}) {
      EXPECT_EQ(TicksTaken([&] { TypeChunk(MakeShortString(c.text), c.pace); }), c.ticks)
          << c.text << " at " << c.pace;
    }
    // The cursor moves on by every character typed, whatever the pace: 9 + 1 + 2 from column 36
    // gives 48.
    EXPECT_EQ(CursorColumn(), 36 + 3 * 3 + 1 + 2);
  });
}

TEST(TalkingHead, NothingHappensForOtherSelectorsOrAnEmptyChunk) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    StartOnMainScreen();
    Screen before = Snapshot();
    // A count other than zero reveals a stray reset: no time passes here, so no interrupt could
    // change it.
    TickCount.store(7);
    pc::Nanoseconds start = pc::Now();
    for (int selector : {0, 5, 6, 7, 8, 10, 0xFFFF}) ShowFace(static_cast<uint16_t>(selector), 4);
    TypeChunk(ShortString{}, 5);
    EXPECT_EQ(pc::Now(), start);
    EXPECT_EQ(TickCount.load(), 7);
    EXPECT_EQ(Snapshot(), before);
  });
}

TEST(TalkingHead, CarriageReturnChunkMovesToColumnOneAndWaits) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    StartOnMainScreen();
    MoveTo(50, 7);
    Screen before = Snapshot();
    EXPECT_EQ(TicksTaken([] { TypeChunk(MakeShortString("\r"), 4); }), 3);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(Snapshot(), before);
  });
}

TEST(TalkingHead, MainScreenStepEmptiesTheWindowAtOnceAndFramesLeaveIt) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    StartOnMainScreen();
    // CellAt counts from 0 and MoveTo from 1, so this is the cell in column 78 of row 6, just
    // right of the window.
    uint8_t border = pc::CellAt(77, 5)[0];
    MoveTo(36, 6);
    WriteText(std::string(42, 'x'));  // a full line ends in column 77
    EXPECT_EQ(CursorColumn(), 78);
    EXPECT_EQ(pc::CellAt(77, 5)[0], border);
    Screen spoken = Snapshot();
    for (uint16_t frame = 1; frame <= 4; ++frame) ShowFace(frame, 1);
    for (int column = 36; column <= 77; ++column) EXPECT_EQ(pc::CellAt(column - 1, 5)[0], 'x');
    const ScriptStep wipe[] = {{StepKind::MainScreen, 0, 0, {}}};
    pc::Nanoseconds start = pc::Now();
    PlayScript(wipe);
    EXPECT_EQ(pc::Now(), start);
    // The wipe leaves the cursor where it was, so the text after it needs a step that places it.
    EXPECT_EQ(CursorColumn(), 78);
    EXPECT_NE(Snapshot(), spoken);
    for (int column = 36; column <= 77; ++column) {
      EXPECT_EQ(pc::CellAt(column - 1, 5)[0], ' ');
      EXPECT_EQ(pc::CellAt(column - 1, 5)[1], 3);
    }
  });
}

// Ticks a script's steps ask for, each counted from the reset before it.
int64_t TicksAskedFor(SpeechScript script) {
  int64_t ticks = 0;
  // The same n - 1 rule as for holds and paces, taken per character for a Say: "WELL" at 2 ticks
  // adds 4. A Wait adds its full number, and the other kinds add nothing.
  auto after = [](int n) { return n > 1 ? n - 1 : 0; };
  for (const ScriptStep& step : script) {
    if (step.kind == StepKind::Say)
      ticks += static_cast<int64_t>(step.text.size()) * after(step.ticks);
    if (step.kind == StepKind::Face) ticks += after(step.ticks);
    if (step.kind == StepKind::Wait) ticks += step.ticks;
  }
  return ticks;
}

TEST(TalkingHead, ScriptsLastWhatTheirTicksSay) {
  hosts::HeadlessMachine host;
  int64_t news = TicksAskedFor(NewsScript);
  int64_t closing = TicksAskedFor(ClosingScript);
  // Both totals are worked out from the script data alone; only the playing needs the machine.
  host.RunSteps([&] {
    StartOnMainScreen();
    EXPECT_EQ(TicksTaken([] { PlayScript(NewsScript); }), news);
    EXPECT_EQ(TicksTaken([] { PlayScript(ClosingScript); }), closing);
    EXPECT_EQ(CursorRow(), 8);  // behind the farewell's last blank
  });
  // About a minute and three quarters in all.
  double seconds = static_cast<double>(pc::TickTime(news + closing)) / 1e9;
  EXPECT_GT(seconds, 95);
  EXPECT_LT(seconds, 115);
}

}  // namespace

}  // namespace newsview
