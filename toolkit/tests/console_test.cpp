/*
 * Exercises the console on a headless machine whose screen, keyboard and clock the tests set up
 * and inspect. RunConsole runs the steps as a program after InitConsole; what the host counts or
 * the program returns is checked after that run. Cells are read straight from ScreenBuffer, so the
 * checks do not depend on the cursor or on the writing functions. The break test goes further and
 * checks how the program itself ends.
 */
#include "toolkit/console.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/headless_machine.h"

namespace toolkit {

namespace {

// Two bytes a cell and 80 cells a row: column 5, row 3 is at (2 * 80 + 4) * 2 = 328. It holds only
// for 80-column modes.
uint8_t CharAt(int column, int row) { return ScreenBuffer()[((row - 1) * 80 + column - 1) * 2]; }
uint8_t AttrAt(int column, int row) {
  return ScreenBuffer()[((row - 1) * 80 + column - 1) * 2 + 1];
}
std::string Text(int column, int row, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(CharAt(column + i, row));
  return s;
}

// Runs steps as a program that has brought its console up.
pc::ProgramResult RunConsole(hosts::HeadlessMachine& host, std::function<void()> steps) {
  return host.RunSteps([&] {
    // The blank screen has attribute 7, so that becomes the normal attribute in these tests.
    InitConsole();
    steps();
  });
}

TEST(Console, ControlCodesInWriteChar) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    MoveTo(5, 3);
    WriteText("ab");
    // The text left the cursor at column 7, so three backspaces end at column 4.
    WriteChar(8);
    WriteChar(8);
    WriteChar(8);  // stops at no column but moves one left each time
    EXPECT_EQ(CursorColumn(), 4);
    EXPECT_EQ(Text(5, 3, 2), "ab");  // backspace erases nothing
    WriteChar(10);
    EXPECT_EQ(CursorColumn(), 4);
    EXPECT_EQ(CursorRow(), 4);
    WriteChar(13);
    EXPECT_EQ(CursorColumn(), 1);
    // At the first column a backspace does nothing; it does not go back to the row above.
    WriteChar(8);
    EXPECT_EQ(CursorColumn(), 1);
    WriteChar(7);
    EXPECT_EQ(CharAt(1, 4), ' ');
    // Tab and ESC have no special case in PutChar, so each takes up a cell.
    WriteChar(9);
    WriteChar(27);
    EXPECT_EQ(CharAt(1, 4), 9);  // shown as glyphs
    EXPECT_EQ(CharAt(2, 4), 27);
    WriteLine("x");
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 5);
  });
  EXPECT_EQ(host.bells, 1);
}

TEST(Console, WritingColumnEightyWrapsAndRowTwentyFiveScrolls) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    MoveTo(80, 1);
    WriteChar('A');
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 2);
    MoveTo(1, 2);
    WriteText("second");
    // Set before the scroll, because the row that comes in takes the attribute in force at that
    // moment.
    CurrentAttribute() = 0x1E;
    MoveTo(79, 25);
    WriteText("yz");  // the last cell scrolls at once
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(Text(1, 1, 6), "second");
    EXPECT_EQ(Text(79, 24, 2), "yz");
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(CharAt(c, 25), ' ');
      EXPECT_EQ(AttrAt(c, 25), 0x1E);
    }
  });
}

TEST(Console, MoveToOffTheScreenIsIgnored) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    MoveTo(7, 9);
    // One position just past each of the four edges, then one off both ways.
    for (auto [c, r] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}}) {
      MoveTo(c, r);
      EXPECT_EQ(CursorColumn(), 7);
      EXPECT_EQ(CursorRow(), 9);
    }
  });
}

TEST(Console, DeleteLineMovesRowsUpAndBlanksTheLastInCurrentAttribute) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    for (int r = 1; r <= 25; ++r) {
      MoveTo(1, r);
      // Row 1 gets A and row 25 gets Y, so a letter shows which row it came from; deleting row 10
      // removes J and brings K there.
      WriteChar(static_cast<uint8_t>('A' + r - 1));
    }
    CurrentAttribute() = 0x47;
    MoveTo(3, 10);
    DeleteLine();
    EXPECT_EQ(CharAt(1, 9), 'I');
    EXPECT_EQ(CharAt(1, 10), 'K');
    EXPECT_EQ(CharAt(1, 24), 'Y');
    EXPECT_EQ(CharAt(1, 25), ' ');
    EXPECT_EQ(AttrAt(80, 25), 0x47);
    EXPECT_EQ(CursorColumn(), 3);
    EXPECT_EQ(CursorRow(), 10);
  });
}

TEST(Console, AttributeBitRules) {
  struct Case {
    uint8_t before;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    void (*op)();
    uint8_t after;
  };
  // The first case works out as (0x9F & 0x70) | 4 = 0x14: only the background survives a new
  // foreground.
  const Case cases[] = {
      {0x9F, [] { SetForeground(4); }, 0x14},   // blink cleared, background kept
      {0x14, [] { SetForeground(20); }, 0x94},  // 16 and up: mod 16 with blink
      {0x14, [] { SetForeground(31); }, 0x9F},
      {0x8F, [] { SetBackground(3); }, 0xBF},
      {0x8F, [] { SetBackground(9); }, 0x9F},  // mod 8
      {0x01, [] { SetBright(); }, 0x09},
      {0x9F, [] { ClearBright(); }, 0x97},
      {0x9F, [] { RestoreNormalAttribute(); }, 0x07},
  };
  hosts::HeadlessMachine host;
  RunConsole(host, [&] {
    for (const Case& c : cases) {
      CurrentAttribute() = c.before;
      c.op();
      // Printed as int, since a uint8_t would appear as a character.
      EXPECT_EQ(CurrentAttribute(), c.after) << int(c.before);
    }
  });
}

TEST(Console, NormalAttributeIsTheCellUnderTheCursorWithoutBlink) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    // The cell is coloured before InitConsole runs, and both calls use the machine's 0-based
    // positions.
    pc::SetCursorPosition(3, 3);
    pc::CellAt(3, 3)[1] = 0x9E;
    InitConsole();
    EXPECT_EQ(NormalAttribute(), 0x1E);
    EXPECT_EQ(CurrentAttribute(), 0x1E);
  });
}

TEST(Console, ClearScreenAndClearToLineEnd) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    MoveTo(1, 4);
    WriteText("keep this part");
    CurrentAttribute() = 0x20;
    // Column 6 is the t of "this"; the space in column 5 is not cleared and keeps attribute 7.
    MoveTo(6, 4);
    ClearToLineEnd();
    EXPECT_EQ(Text(1, 4, 6), "keep  ");
    EXPECT_EQ(AttrAt(80, 4), 0x20);
    EXPECT_EQ(AttrAt(5, 4), 0x07);
    EXPECT_EQ(CursorColumn(), 6);
    ClearScreen();
    EXPECT_EQ(CharAt(1, 4), ' ');
    EXPECT_EQ(AttrAt(1, 1), 0x20);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CursorRow(), 1);
  });
}

TEST(Console, GetKeyGivesZeroThenTheScanCodeAndKeyWaitingConsumesNothing) {
  hosts::HeadlessMachine host;
  // An extended key with scan code 0x4B, then a plain 'a'; Enter arrives only at 300 ms.
  host.TypeAhead({0x4B00, 0x1E61});
  host.KeyAt(pc::Milliseconds(300), 0x1C0D);
  RunConsole(host, [] {
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 0);
    EXPECT_TRUE(KeyWaiting());  // the scan code still waits
    EXPECT_EQ(GetKey(), 0x4B);
    EXPECT_EQ(GetBiosKey(), 0x1E61);
    EXPECT_FALSE(KeyWaiting());
    // No key is left, so this waits on the virtual clock until Enter comes at 300 ms.
    EXPECT_EQ(GetKey(), 13);
    EXPECT_EQ(pc::Now(), pc::Milliseconds(300));
  });
}

TEST(Console, PauseWaitsExactlyOnTheVirtualClock) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    Pause(0);
    EXPECT_EQ(pc::Now(), 0);
    Pause(100);
    Pause(75);
    EXPECT_EQ(pc::Now(), pc::Milliseconds(175));
  });
}

TEST(Console, SetVideoModeResetsScreenCursorAttributeAndPalette) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    CurrentAttribute() = 0x4E;
    MoveTo(10, 10);
    WriteText("x");
    SetCursorShape(0x2000);
    // Changes the red of DAC entry 0 to 33, so that the 0 found later shows the mode set reloaded
    // the palette.
    pc::PortOut(pc::DacWriteIndexPort, 0);
    pc::PortOut(pc::DacDataPort, 33);
    SetVideoMode(5);  // not a text mode: becomes 3
    EXPECT_EQ(pc::VideoMode(), 3);
    EXPECT_EQ(CharAt(10, 10), ' ');
    EXPECT_EQ(CurrentAttribute(), NormalAttribute());
    EXPECT_EQ(GetCursorShape(), 0x0607);
    EXPECT_EQ(pc::Dac()[0], 0);
    EXPECT_EQ(CursorColumn(), 1);
    SetGraphicsMode(4);
    EXPECT_EQ(pc::VideoMode(), 4);
    EXPECT_EQ(pc::ScreenColumns(), 40);
  });
}

TEST(Console, CtrlBreakAtAReadOrWriteEndsWithCaretCAndExitSteps) {
  // Static because the exit procedure and the program's steps are captureless lambdas, which can
  // reach only statics.
  static int exitStepsRun;
  static pc::ExitProcedure previous;
  struct Case {
    const char* name;
    void (*console)();
  };
  const Case cases[] = {
      {"write", [] { WriteChar('x'); }},
      {"read", [] { GetKey(); }},
      {"clear", [] { ClearScreen(); }},
  };
  for (const Case& c : cases) {
    exitStepsRun = 0;
    hosts::HeadlessMachine host;
    // With a key ready, GetKey would return if it missed the break, and the test would fail
    // instead of waiting.
    host.TypeAhead({0x1E61});
    host.BreakAt(0);
    static void (*console)();
    console = c.console;
    pc::ProgramResult result = RunConsole(host, [] {
      previous = pc::ExitStep();
      pc::ExitStep() = [] {
        // Puts the earlier procedure back first, so this one runs once and the chain goes on.
        pc::ExitStep() = previous;
        ++exitStepsRun;
      };
      // MoveTo makes no checkpoint, so the break takes effect in the console call and ^C lands on
      // row 5.
      MoveTo(1, 5);
      console();
      ADD_FAILURE() << "the program went on after the break";
    });
    EXPECT_EQ(result.exitCode, 255) << c.name;
    EXPECT_TRUE(result.brokeOff) << c.name;
    EXPECT_EQ(exitStepsRun, 1) << c.name;
    EXPECT_EQ(Text(1, 5, 2), "^C") << c.name;
    // This row counts from 0, so 5 is the row below the ^C.
    EXPECT_EQ(pc::CursorRow(), 5) << c.name;  // the line break after it
  }
}

TEST(Console, RunCommandCutsPathAndTail) {
  hosts::HeadlessMachine host;
  RunConsole(host, [] {
    std::string tail(200, 'x');
    EXPECT_EQ(RunCommand("/bin/echo", tail), 0);
    // The cut tail takes 80 cells of row 1 and 46 of row 2, and echo's line end moves to row 3.
    EXPECT_EQ(CursorRow(), 3);  // 126 characters fill one row and part of the next
    EXPECT_EQ(Text(1, 2, 46), std::string(46, 'x'));
    EXPECT_EQ(CharAt(47, 2), ' ');
    // Cut to 79 characters the path is only slashes, which name a directory, so starting it fails;
    // uncut it would find echo.
    EXPECT_NE(RunCommand(std::string(79, '/') + "bin/echo", "x"), 0);
  });
}

}  // namespace

}  // namespace toolkit
