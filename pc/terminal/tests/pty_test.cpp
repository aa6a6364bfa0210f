// Runs the paint program on a pseudo-terminal and reads what it shows through libvterm.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "../../cp437.h"
#include "pty_run.h"
#include "test_screen.h"
#include "virtual_terminal.h"

namespace pc {
namespace {

using test::ShowsBreak;
using test::TextColour;
using test::VirtualTerminal;

// The paint program in one of its modes.
struct PtyRun : test::PtyRun {
  explicit PtyRun(const char* mode) : test::PtyRun({KUV_PAINT_PROGRAM, mode}) {}
  bool WaitUntilPainted() {
    return PumpUntil([this] { return vt.Glyph(1, 0) == U'\u263A'; });
  }
};

// The test screen, in the blink phase where everything shows, from the given row on.
void ExpectTestScreen(const VirtualTerminal& vt, int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < 80; ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
      uint8_t code = test::TestCharacter(column, row);
      uint8_t attribute = test::TestAttribute(column, row);
      ASSERT_EQ(vt.Glyph(column, row), code == 0 ? U' ' : Cp437Glyph(code));
      if (code != 0 && code != ' ' && code != 255) {
        ASSERT_EQ(vt.Foreground(column, row), TextColour(attribute & 15));
      }
      if (code != 0xDB) {
        ASSERT_EQ(vt.Background(column, row), TextColour((attribute >> 4) & 7));
      }
    }
  }
}

TEST(TerminalHostOnPty, ShowsTheScreenAndGivesTheTerminalBack) {
  PtyRun run("keys");
  int shapeBefore = run.vt.CursorShape();
  ASSERT_TRUE(run.WaitUntilPainted());
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_TRUE(run.WasRaw());
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_FALSE(run.vt.AlternateScreenUsed());
  ExpectTestScreen(run.vt, 0, 24);
  EXPECT_TRUE(run.vt.CursorVisible());
  EXPECT_EQ(run.vt.CursorShape(), shapeBefore);
  EXPECT_EQ(run.vt.CursorColumn(), 7);
  EXPECT_EQ(run.vt.CursorRow(), 22);
}

TEST(TerminalHostOnPty, EndsInTheBrightBlinkPhase) {
  PtyRun run("blink");
  EXPECT_EQ(run.Finish(), 0);
  ExpectTestScreen(run.vt, test::BlinkRow, test::BlinkRow);
}

TEST(TerminalHostOnPty, BreakAndSignalsEndWithTheTerminalRestored) {
  struct Case {
    const char* name;
    const char* mode;
    std::string typed;
    int signal;
  };
  const Case cases[] = {{"Ctrl-C", "keys", "\x03", 0},
                        {"SIGINT", "sleep", "", SIGINT},
                        {"SIGTERM", "sleep", "", SIGTERM},
                        {"SIGHUP", "sleep", "", SIGHUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run(c.mode);
    ASSERT_TRUE(run.WaitUntilPainted());
    if (c.signal != 0) run.Signal(c.signal);
    run.Type(c.typed);
    EXPECT_EQ(run.Finish(), 255);
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_TRUE(ShowsBreak(run.vt));
    EXPECT_TRUE(run.vt.CursorVisible());
    EXPECT_FALSE(run.vt.AlternateScreenUsed());
  }
}

TEST(TerminalHostOnPty, KeysTypedBeforeTheProgramStartsAreKept) {
  PtyRun run("keys");
  // Typed at once: it arrives while the host is still asking the terminal its questions.
  run.Type("a");
  ASSERT_TRUE(run.WaitUntilPainted());
  EXPECT_TRUE(run.WaitForText(24, "1E61 ", 2000)) << run.vt.RowText(24);
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
}

TEST(TerminalHostOnPty, KeysArriveAsKeyWords) {
  PtyRun run("keys");
  ASSERT_TRUE(run.WaitUntilPainted());
  // A sequence split across writes, a lone Esc left to time out, UTF-8, Ctrl and Alt letters.
  run.Type("\x1b[");
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  run.Type("1;5D");
  run.Type("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  run.Type("\x1bOP\xc3\xa9\x01\x1bx\x7f");
  std::string expected = "7300 011B 3B00 0082 1E01 2D00 0E08 ";
  EXPECT_TRUE(run.PumpUntil([&] {
    return run.vt.RowText(24).substr(0, expected.size()) == expected;
  })) << run.vt.RowText(24);
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
}

}  // namespace
}  // namespace pc
