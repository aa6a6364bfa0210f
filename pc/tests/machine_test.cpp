/*
 * Runs short programs on a headless machine and checks what they see of the screen, DAC, clock,
 * keyboard and program end. Each test scripts its host first, with keys or a break at set times,
 * then passes the program to RunSteps or Run, and afterwards compares what the program or the host
 * recorded. Times are compared exactly, since the host's clock moves only as the script and the
 * waits make it. Handlers and exit steps are plain functions, so they share their state with the
 * tests through globals that each test resets.
 */
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_machine.h"

namespace pc {

using hosts::HeadlessHost;
using hosts::KeyStarvation;
using hosts::RecordedFrame;
using hosts::HeadlessMachine;

namespace {

// Reads the characters straight from the cells and ignores the attributes. The range must lie on
// the screen, because CellAt gives nullptr for a column outside it.
std::string RowText(int row, int from, int count) {
  std::string s;
  for (int c = from; c < from + count; ++c) s += static_cast<char>(CellAt(c, row)[0]);
  return s;
}

TEST(Video, TextColoursComeThroughThePaletteRegistersAndTheDefaultDac) {
  struct Case {
    int colour;
    uint8_t r, g, b;
  };
  const Case cases[] = {{0, 0, 0, 0},     {1, 0, 0, 42},    {2, 0, 42, 0},    {3, 0, 42, 42},
                        {4, 42, 0, 0},    {5, 42, 0, 42},   {6, 42, 21, 0},   {7, 42, 42, 42},
                        {8, 21, 21, 21},  {9, 21, 21, 63},  {10, 21, 63, 21}, {11, 21, 63, 63},
                        {12, 63, 21, 21}, {13, 63, 21, 63}, {14, 63, 63, 21}, {15, 63, 63, 63}};
  HeadlessMachine host;
  host.RunSteps([&] {
    for (const Case& c : cases) {
      // ColoursOf gives a DAC entry, not the colour number: colour 14, for example, is entry 62.
      // Each entry takes three bytes, so its red is at 62 * 3 = 186.
      uint8_t entry = ColoursOf(static_cast<uint8_t>(c.colour), true).foreground;
      EXPECT_EQ(Dac()[entry * 3 + 0], c.r) << c.colour;
      EXPECT_EQ(Dac()[entry * 3 + 1], c.g) << c.colour;
      EXPECT_EQ(Dac()[entry * 3 + 2], c.b) << c.colour;
    }
    EXPECT_EQ(Dac()[64 * 3], 0);
    // Six-bit DAC levels are spread over the whole eight-bit range: 42 * 255 / 63 = 170 and 21 *
    // 255 / 63 = 85.
    EXPECT_EQ(EightBit(63), 255);
    EXPECT_EQ(EightBit(42), 170);
    EXPECT_EQ(EightBit(21), 85);
  });
}

// In 0x9E bit 7 asks for blinking, the background is 1 and the foreground is 14, which is DAC
// entry 62. The second argument is the blink phase; 0x1E lacks bit 7, so the off phase leaves its
// foreground alone.
TEST(Video, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
  HeadlessMachine host;
  host.RunSteps([] {
    EXPECT_EQ(ColoursOf(0x9E, true).foreground, 62);
    EXPECT_EQ(ColoursOf(0x9E, false).foreground, ColoursOf(0x9E, false).background);
    EXPECT_EQ(ColoursOf(0x1E, false).foreground, 62);
  });
}

TEST(Video, ModeSetClearsHomesAndPicksTheWidth) {
  HeadlessMachine host;
  host.RunSteps([] {
    // The cursor, its shape and a cell are all moved off their defaults first, so that the checks
    // below can tell a reset from a value that was there anyway.
    SetCursorPosition(10, 10);
    SetCursorShape(HiddenCursor);
    CellAt(0, 0)[0] = 'X';
    SetVideoMode(1);
    EXPECT_EQ(ScreenColumns(), 40);
    EXPECT_EQ(CursorColumn(), 0);
    EXPECT_EQ(CursorShape(), UnderlineCursor);
    EXPECT_EQ(CellAt(0, 0)[0], ' ');
    EXPECT_EQ(CellAt(40, 0), nullptr);
    // Asking for mode 9 leaves the machine in mode 3 with its 80 columns, not in the 40-column
    // mode set before.
    SetVideoMode(9);
    EXPECT_EQ(VideoMode(), 3);
    EXPECT_EQ(ScreenColumns(), 80);
  });
}

// Three data bytes make one entry, after which the index moves on by itself. Starting at entry
// 255, the fourth byte therefore lands in the red of entry 0, and reading wraps in the same way.
TEST(Video, DacPortsAutoIncrementAcrossEntries) {
  HeadlessMachine host;
  host.RunSteps([] {
    PortOut(DacWriteIndexPort, 255);
    PortOut(DacDataPort, 1);
    PortOut(DacDataPort, 2);
    PortOut(DacDataPort, 0xFF);  // only six bits reach the DAC
    PortOut(DacDataPort, 9);     // wrapped to entry 0
    PortOut(DacReadIndexPort, 255);
    EXPECT_EQ(PortIn(DacDataPort), 1);
    EXPECT_EQ(PortIn(DacDataPort), 2);
    EXPECT_EQ(PortIn(DacDataPort), 63);
    EXPECT_EQ(PortIn(DacDataPort), 9);
  });
}

TEST(Clock, RetraceReturnsAtEachFrameStartNeverTwiceInOneFrame) {
  HeadlessMachine host;
  std::vector<Nanoseconds> seen;
  host.RunSteps([&] {
    WaitRetrace();
    seen.push_back(Now());
    WaitRetrace();  // called at the very start of a frame: waits for the next one
    seen.push_back(Now());
    // Ten milliseconds is less than a frame, so this stops in the middle of frame 2 and the next
    // retrace is the start of frame 3.
    WaitUntil(Now() + Milliseconds(10));
    WaitRetrace();
    seen.push_back(Now());
    EXPECT_TRUE(PortIn(InputStatusPort) & RetraceBit);
    // The retrace bit is set only around the start of a frame; one millisecond later it must be
    // clear again.
    WaitUntil(Now() + Milliseconds(1));
    EXPECT_FALSE(PortIn(InputStatusPort) & RetraceBit);
  });
  EXPECT_EQ(seen, (std::vector<Nanoseconds>{FrameStart(1), FrameStart(2), FrameStart(3)}));
  EXPECT_EQ(host.retraceFrames.size(), 3u);
}

// A clock read that comes out 1 ns short of the frame start the machine has just seen, as two
// readings of a host's clock may straddle it: the next retrace is still the next frame's.
class ClockReadShortAfterRetrace : public HeadlessMachine {
 public:
  // Only the first reading after a retrace is short: the flag is cleared before returning, so
  // later readings are true again.
  Nanoseconds Now() override {
    Nanoseconds now = HeadlessHost::Now();
    if (!readShort_) return now;
    readShort_ = false;
    return now - 1;
  }
  // The flag is set after the base call, so the short reading is the first one taken once the
  // retrace is done.
  void Retrace() override {
    HeadlessHost::Retrace();
    readShort_ = true;
  }

 private:
  bool readShort_ = false;
};

// One nanosecond before FrameStart(1) still counts as frame 0, whose next start is FrameStart(1)
// again, so a wait that trusted the clock alone would return twice in one frame. The times come
// from the host's record, since a call to Now() in the steps could itself use up the short
// reading.
TEST(Clock, RetraceNeverReturnsTwiceInOneFrameWhenTheClockReadsShort) {
  ClockReadShortAfterRetrace host;
  host.RunSteps([] {
    WaitRetrace();
    WaitRetrace();
  });
  std::vector<Nanoseconds> seen;
  for (const RecordedFrame& frame : host.retraceFrames) seen.push_back(frame.at);
  EXPECT_EQ(seen, (std::vector<Nanoseconds>{FrameStart(1), FrameStart(2)}));
}

std::vector<Nanoseconds> TickTimes;
InterruptHandler Chained;
// Calls the handler it replaced before noting the time, so the BIOS tick count goes on. Chained
// must be set before this is installed, and tests put the old vector back when they are done.
void CountingHandler() {
  Chained();
  TickTimes.push_back(Now());
}

TEST(Clock, TimerInterruptsFallOnExactTickBoundariesAndChain) {
  HeadlessMachine host;
  TickTimes.clear();
  host.RunSteps([] {
    Chained = GetTimerVector();
    SetTimerVector(CountingHandler);
    // A tick is about 54.9 ms, so 120 ms takes in ticks 1 and 2, and the wait after it ends with
    // tick 3.
    WaitUntil(Milliseconds(120));
    WaitForTimerInterrupt();
    SetTimerVector(Chained);
  });
  EXPECT_EQ(TickTimes, (std::vector<Nanoseconds>{TickTime(1), TickTime(2), TickTime(3)}));
  EXPECT_EQ(BiosTickCount(), 3u);
}

TEST(Clock, TicksOnlyTheBiosCountsAreCaughtUpInsteadOfWokenFor) {
  HeadlessMachine host;
  host.KeyAt(Milliseconds(5000), 0x1E61);
  host.KeyAt(Milliseconds(6000), 0x1E61);
  std::vector<Nanoseconds> wakes;
  // Notes each time the host's clock is moved on to, which shows what the machine woke up for.
  host.onAdvance = [&wakes](Nanoseconds, Nanoseconds to) { wakes.push_back(to); };
  TickTimes.clear();
  host.RunSteps([] {
    ReadKey();
    EXPECT_EQ(BiosTickCount(), static_cast<uint32_t>(TicksBy(Milliseconds(5000))));
    WaitUntil(Milliseconds(5500));
    EXPECT_EQ(BiosTickCount(), static_cast<uint32_t>(TicksBy(Milliseconds(5500))));
    Chained = GetTimerVector();
    SetTimerVector(CountingHandler);
    ReadKey();
    SetTimerVector(Chained);
  });
  // A program's own handler is woken for at each tick; the BIOS's count is not.
  std::vector<Nanoseconds> expected{Milliseconds(5000), Milliseconds(5500)};
  // Ticks 101 to 109 fall between 5500 and 6000 ms, while the counting handler is installed. With
  // the two wakes before them and the key at 6000 ms that makes 12 wakes, hence the 3 taken off
  // below.
  for (int64_t tick = TicksBy(Milliseconds(5500)) + 1; TickTime(tick) < Milliseconds(6000); ++tick)
    expected.push_back(TickTime(tick));
  expected.push_back(Milliseconds(6000));
  EXPECT_EQ(wakes, expected);
  EXPECT_EQ(TickTimes.size(), expected.size() - 3);
}

// A thousand keys is far more than the 15 a BIOS keyboard buffer holds, and each word differs, so
// a lost or swapped key would show. Reading them takes no machine time: Esc is not waiting until
// the last ReadKey moves the clock to 500 ms.
TEST(Keyboard, KeysComeInOrderAtTheirTimesAndNoneIsLost) {
  HeadlessMachine host;
  std::vector<uint16_t> typed;
  for (int i = 0; i < 1000; ++i) typed.push_back(static_cast<uint16_t>(0x1E61 + i));
  host.TypeAhead(typed);
  host.KeyAt(Milliseconds(500), 0x011B);
  std::vector<uint16_t> read;
  Nanoseconds escAt = 0;
  host.RunSteps([&] {
    for (int i = 0; i < 1000; ++i) read.push_back(ReadKey());
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ReadKey(), 0x011B);
    escAt = Now();
  });
  EXPECT_EQ(read, typed);
  EXPECT_EQ(escAt, Milliseconds(500));
}

// A break drops what was typed before it: the exit steps, and a program that goes on after it,
// find the keyboard empty.
TEST(Keyboard, ABreakDropsTheKeysTypedBeforeIt) {
  HeadlessMachine host;
  host.TypeAhead({0x1E61, 0x3062, 0x2E63});
  host.RunSteps([] {
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(KeysWaiting(), 3);
    // The request itself empties the keyboard and returns, so the steps go on and see the count
    // fall from 3 to 0.
    RequestBreak();
    EXPECT_EQ(KeysWaiting(), 0);
  });
}

// With no key left in the script nothing could ever end the wait, so the host throws and the test
// run does not hang.
TEST(Keyboard, WaitingForAKeyThatNeverComesFailsInsteadOfHanging) {
  HeadlessMachine host;
  EXPECT_THROW(host.RunSteps([] { ReadKey(); }), KeyStarvation);
}

std::vector<std::string> StepsRun;
ExitProcedure PreviousOfFirst;
ExitProcedure PreviousOfSecond;
// An exit step first puts back the step that was registered before it, then does its work. This
// unlinking is what moves the chain on and keeps a step from running twice.
void FirstStep() {
  ExitStep() = PreviousOfFirst;
  StepsRun.push_back("first");
}
void SecondStep() {
  ExitStep() = PreviousOfSecond;
  StepsRun.push_back("second");
}
// Each step saves the one in place before it, so the second points to the first and the steps run
// in reverse order of registering.
void RegisterBothSteps() {
  PreviousOfFirst = ExitStep();
  ExitStep() = FirstStep;
  PreviousOfSecond = ExitStep();
  ExitStep() = SecondStep;
}

TEST(ProgramEnd, EveryWayOutRunsTheExitStepsNewestFirstOnce) {
  struct Case {
    const char* name;
    void (*ending)();
    int exitCode;
    bool brokeOff;
    std::string report;
  };
  const Case cases[] = {
      {"normal end", [] {}, 0, false, ""},
      {"exit", [] { Exit(3); }, 3, false, ""},
      {"run-time error", [] { RunTimeError(5); }, 5, false,
       "Run-time error 5: file access denied."},
      {"break at a key read",
       [] {
         RequestBreak();
         ReadKey();
       },
       255, true, ""},
      {"break at a wait",
       [] {
         RequestBreak();
         WaitUntil(Milliseconds(1));
       },
       255, true, ""},
  };
  for (const Case& c : cases) {
    StepsRun.clear();
    HeadlessMachine host;
    // Static, so that the lambda below can use it without a capture.
    static void (*ending)();
    ending = c.ending;
    ProgramResult result = host.Run([] {
      RegisterBothSteps();
      ending();
    });
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(result.brokeOff, c.brokeOff) << c.name;
    EXPECT_EQ(result.runTimeError, c.report) << c.name;
    EXPECT_EQ(StepsRun, (std::vector<std::string>{"second", "first"})) << c.name;
    // The break writes ^C at the cursor, which is still in the top left corner because these
    // programs write nothing.
    if (c.brokeOff) {
      EXPECT_EQ(RowText(0, 0, 2), "^C") << c.name;
    }
  }
}

// The first checkpoint comes at time 0, before the break is due, and is passed. The wait until 100
// ms is cut off at 50 ms, so the second count is never reached and the clock stays there.
TEST(ProgramEnd, BreakFromTheScriptIsSeenAtTheNextConsoleCheckpoint) {
  HeadlessMachine host;
  host.BreakAt(Milliseconds(50));
  int checkpoints = 0;
  ProgramResult result = host.RunSteps([&] {
    ConsoleCheckpoint();
    ++checkpoints;
    WaitUntil(Milliseconds(100));
    ++checkpoints;
  });
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(checkpoints, 1);
  EXPECT_EQ(host.Now(), Milliseconds(50));
}

TEST(Teletype, ControlCodesActAndTheLastRowScrolls) {
  HeadlessMachine host;
  host.RunSteps([] {
    SetCursorPosition(0, 24);
    CellAt(1, 24)[1] = 0x1E;
    // The backspace only moves the cursor back, and C then overwrites b. The line feed on row 24
    // scrolls, so aC ends up on row 23 and xy on the new last row.
    TeletypeWrite("ab\bC\r\nxy");
    EXPECT_EQ(RowText(23, 0, 2), "aC");
    EXPECT_EQ(RowText(24, 0, 3), "xy ");
    EXPECT_EQ(CursorColumn(), 2);
    EXPECT_EQ(CursorRow(), 24);
    // Characters keep the cell's attribute; the row scrolled in takes the attribute at the cursor.
    EXPECT_EQ(CellAt(1, 23)[1], 0x1E);
    EXPECT_EQ(CellAt(79, 24)[1], 0x07);
    SetCursorPosition(0, 24);
    CellAt(0, 24)[1] = 0x4F;
    TeletypeWrite("\n");
    EXPECT_EQ(CellAt(79, 24)[1], 0x4F);
  });
}

// Row 0 is filled with a, row 1 with b and so on, so a letter tells which row it came from.
// Scrolling rows 3 to 6 up by 2 puts f and g on rows 3 and 4 and blanks rows 5 and 6, while
// columns 9 and 13 stay as they were.
TEST(Video, ScrollUpMovesTheWindowAndBlanksTheRowsItFrees) {
  struct Case {
    int lines, top, left, bottom, right;
    const char* picture;  // rows 2 to 7, columns 9 to 13
  };
  const Case cases[] = {
      {2, 3, 10, 6, 12, "ccccc|dfffd|eggge|f   f|g   g|hhhhh"},
      {0, 3, 10, 6, 12, "ccccc|d   d|e   e|f   f|g   g|hhhhh"},    // 0 lines blanks the window
      {9, 3, 10, 6, 12, "ccccc|d   d|e   e|f   f|g   g|hhhhh"},    // so do more than it has
      {1, 5, 11, 40, 200, "ccccc|ddddd|eeeee|ffggg|gghhh|hhiii"},  // clipped to the screen
      // The screen's whole width, where the rows are one run of memory that moves over itself.
      {1, 3, 0, 6, 79, "ccccc|eeeee|fffff|ggggg|     |hhhhh"},
      {2, 3, 0, 6, 79, "ccccc|fffff|ggggg|     |     |hhhhh"},
      {1, 0, 0, 24, 79, "ddddd|eeeee|fffff|ggggg|hhhhh|iiiii"},
  };
  for (const Case& c : cases) {
    static const Case* current;
    current = &c;
    HeadlessMachine host;
    host.RunSteps([] {
      for (int row = 0; row < ScreenRows; ++row)
        for (int column = 0; column < 80; ++column)
          CellAt(column, row)[0] = static_cast<uint8_t>('a' + row);
      const Case& k = *current;
      ScrollUp(k.lines, 0x1F, k.top, k.left, k.bottom, k.right);
      std::string picture;
      for (int row = 2; row <= 7; ++row) picture += (row > 2 ? "|" : "") + RowText(row, 9, 5);
      EXPECT_EQ(picture, k.picture) << k.lines << " lines from row " << k.top;
      // A whole-width window moves whole rows: each row stays one character end to end.
      for (int row = 0; k.left == 0 && row < ScreenRows; ++row)
        EXPECT_EQ(RowText(row, 0, 80), std::string(80, RowText(row, 0, 1)[0])) << "row " << row;
      // The fill attribute 0x1F goes only to freed rows. Row 6 is freed when it is the window's
      // bottom row; otherwise a moved row brings its own 0x07. Column 9 is inside only the windows
      // that start at column 0.
      EXPECT_EQ(CellAt(12, 6)[1], k.bottom == 6 ? 0x1F : 0x07);
      EXPECT_EQ(CellAt(9, 6)[1], k.bottom == 6 && k.left <= 9 ? 0x1F : 0x07);
    });
  }
  HeadlessMachine host;
  host.RunSteps([] {
    // Clipped to the screen, the window ends at row 24 and column 79, so that corner is in the
    // freed row.
    ScrollUp(1, 0x1F, 5, 11, 40, 200);
    EXPECT_EQ(CellAt(79, 24)[1], 0x1F);
  });
}

}  // namespace
}  // namespace pc
