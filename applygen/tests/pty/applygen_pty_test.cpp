// The real applygen on a pseudo-terminal, as a person at a terminal uses it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "applygen/flow.h"
#include "hosts/headless/headless_machine.h"
#include "testing/pty_run.h"
#include "testing/temporary_folder.h"

namespace applygen {

namespace {

using hosts::Rgb;
using testing::Differences;
using testing::PtyRun;

// The title screen once it waits for a key, as a headless run shows it.
pc::ShownScreen TitleScreen() {
  hosts::HeadlessMachine host;
  try {
    host.Run(ApplygenProgram);
  } catch (const hosts::KeyStarvation&) {
  }
  return pc::CaptureScreen(pc::SteadyFrame);
}

class ApplygenOnPty : public ::testing::Test {
 protected:
  std::string Contents(const std::string& name) const {
    std::ifstream in(folder_.Path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
  // The row that shows the text, or -1.
  static int RowWith(const PtyRun& run, const std::string& text) {
    for (int row = 0; row < 25; ++row)
      if (run.vt.RowText(row).find(text) != std::string::npos) return row;
    return -1;
  }
  testing::TemporaryFolder folder_;
};

TEST_F(ApplygenOnPty, EscOnTheMenuEndsOnTheEndImageWithTheTerminalSane) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(30000), 0);
  // The program leaves its cursor on the last row: the screen moves up a row for the prompt, as
  // under DOS, and the end image stays whole above it.
  EXPECT_NE(run.vt.RowText(21).find(
                "Send in the .kuv file you have just created, with your 2 best work to"),
            std::string::npos)
      << run.vt.RowText(21);
  EXPECT_EQ(run.vt.RowText(24), std::string(80, ' '));
  EXPECT_EQ(run.vt.CursorColumn(), 0);
  EXPECT_EQ(run.vt.CursorRow(), 24);
  EXPECT_TRUE(run.vt.CursorVisible());
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_FALSE(run.vt.AlternateScreenUsed());
  EXPECT_TRUE(folder_.Empty());
  EXPECT_EQ(RowWith(run, "application"), -1) << "nothing is said after Esc";
}

// In a terminal of 80x24 the title shows cell for cell, all but its blank last row; grown to 80x25
// mid-run, the terminal shows the whole screen at once. At the end the row below the picture is
// in the terminal's own colours.
TEST_F(ApplygenOnPty, AtEightyByTwentyFourTheTitleShowsAndGrownTheWholeScreen) {
  pc::ShownScreen title = TitleScreen();
  PtyRun::Start start{folder_.Path().string(), {}, {}};
  start.rows = 24;
  PtyRun run({KUV_PROGRAM}, start);
  EXPECT_TRUE(run.PumpUntil([&] { return Differences(run.vt, title).empty(); }, 20000))
      << Differences(run.vt, title);
  run.Resize(80, 25);
  EXPECT_TRUE(run.PumpUntil([&] { return Differences(run.vt, title).empty(); }, 1000))
      << Differences(run.vt, title);
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(30000), 0);
  EXPECT_NE(run.vt.RowText(21).find("Send in the .kuv file"), std::string::npos)
      << run.vt.RowText(21);
  for (int column = 0; column < 80; ++column) {
    EXPECT_TRUE(run.vt.DefaultColours(column, 24)) << column;
  }
  EXPECT_TRUE(run.ModesRestored());
}

// Smaller than 80x24, the message fits the window, and Esc leaves it as a break leaves the
// program: the terminal given back, nothing written, no word but the message.
TEST_F(ApplygenOnPty, InATerminalTooSmallEscLeavesTheMessage) {
  PtyRun::Start start{folder_.Path().string(), {}, {}};
  start.rows = 20;
  start.columns = 40;
  PtyRun run({KUV_PROGRAM}, start);
  ASSERT_TRUE(run.WaitForText(3, "Esc or q to stop.")) << run.vt.RowText(3);
  EXPECT_EQ(run.vt.RowText(0).rfind("This program needs a terminal of at", 0), 0u)
      << run.vt.RowText(0);
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(), 255);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_TRUE(run.vt.CursorVisible());
  EXPECT_EQ(run.vt.CursorRow(), 4);
  EXPECT_TRUE(folder_.Empty());
}

TEST_F(ApplygenOnPty, SigquitOnTheMenuGivesTheTerminalBack) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Signal(SIGQUIT);
  EXPECT_EQ(run.Finish(), -1);
  EXPECT_EQ(run.EndingSignal(), SIGQUIT);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_TRUE(run.vt.CursorVisible());
}

// A terminal that reads a 24-bit pen back gets 24-bit colour, whatever TERM says. Elsewhere in
// 16 colours a fade is a fade where the terminal takes palette changes: the title fades in
// through OSC 4, and the palette is reset as the terminal is given back; otherwise the nearest of
// the 16 colours stands in, and no palette sequence is sent.
TEST_F(ApplygenOnPty, ColoursFollowWhatTheTerminalProvesAndItsName) {
  struct Case {
    const char* name;
    const char* term;
    bool keepsRgb;
    bool trueColour;
    bool takesPalette;
  };
  const Case cases[] = {{"reads 24 bits back", "xterm", true, true, false},
                        {"does not", "xterm", false, false, true},
                        {"screen, which keeps its own palette", "screen", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run({KUV_PROGRAM},
               {folder_.Path().string(),
                {{"TERM", c.term}, {"COLORTERM", ""}, {"TERM_PROGRAM", ""}},
                {}});
    run.vt.AnswerAs("", c.keepsRgb);
    std::string sent;
    run.onOutput = [&](std::string_view bytes) { sent += bytes; };
    ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
    size_t menuShown = sent.size();
    run.Type("\x1b");
    EXPECT_EQ(run.Finish(30000), 0);
    EXPECT_EQ(sent.find("\x1b[38;2") != std::string::npos, c.trueColour);
    if (c.takesPalette) {
      size_t firstEntry = sent.find("\x1b]4;");
      ASSERT_NE(firstEntry, std::string::npos);
      EXPECT_LT(firstEntry, menuShown) << "the title's fade-in";
      size_t reset = sent.rfind("\x1b]104");
      ASSERT_NE(reset, std::string::npos);
      EXPECT_GT(reset, sent.rfind("\x1b]4;")) << "the palette is reset after the last fade";
    } else {
      EXPECT_EQ(sent.find("\x1b]4;"), std::string::npos);
    }
  }
}

// xterm itself, with its direct colour off, shows a changed palette entry only in the cells drawn
// after the change: the title, drawn while its entries are black, would stay black. Once it has
// faded in, every cell shows its entry's colour as drawn; a terminal that does not name itself
// xterm is taken to repaint by itself, and gets no cell again.
TEST_F(ApplygenOnPty, OnXtermItselfTheTitleFadesInThroughThePaletteAndShowsWhole) {
  for (bool xterm : {true, false}) {
    SCOPED_TRACE(xterm ? "XTerm(379)" : "a terminal that repaints");
    PtyRun run({KUV_PROGRAM},
               {folder_.Path().string(),
                {{"TERM", "xterm"}, {"COLORTERM", ""}, {"TERM_PROGRAM", ""}},
                {}});
    run.vt.AnswerAs(xterm ? "XTerm(379)" : "", false);
    run.vt.KeepDrawnColours();
    ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
    // The fade-in is over well within this.
    run.PumpUntil([] { return false; }, 3000);
    int differ = 0, lit = 0;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        int background = run.vt.BackgroundIndex(column, row);
        ASSERT_GE(background, 0);
        Rgb wanted = run.vt.PaletteEntry(background);
        differ += run.vt.ShownBackground(column, row) != wanted;
        lit += wanted != 0;
        if (run.vt.Glyph(column, row) != U' ') {
          int foreground = run.vt.ForegroundIndex(column, row);
          ASSERT_GE(foreground, 0);
          wanted = run.vt.PaletteEntry(foreground);
          differ += run.vt.ShownForeground(column, row) != wanted;
          lit += wanted != 0;
        }
      }
    }
    EXPECT_GT(lit, 500) << "the title shows";
    if (xterm) {
      EXPECT_EQ(differ, 0);
    } else {
      EXPECT_GT(differ, 500);
    }
    run.Type("\x03");
    EXPECT_EQ(run.Finish(), 255);
  }
}

// Far more than the keyboard buffer holds, pasted at once: no key is lost, the Enter after it
// included. The record is cut to 255 characters, as any, and the echo stops at the end of the
// screen's last row instead of scrolling the screen over the art.
TEST_F(ApplygenOnPty, ATenThousandCharacterPasteLosesNoKey) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Type("\r");
  ASSERT_TRUE(run.WaitForText(11, "drawing ansi?", 30000)) << run.vt.RowText(11);
  std::string answer;
  for (int i = 0; i < 10'000; ++i) answer += static_cast<char>('a' + i % 26);
  run.Type(answer + "\rsecond\r");
  ASSERT_TRUE(run.WaitForText(11, "(1-10)?", 60000)) << run.vt.RowText(11);
  EXPECT_NE(run.vt.RowText(1).find("KuV BOYS"), std::string::npos) << run.vt.RowText(1);
  run.Type("\x03");
  EXPECT_EQ(run.Finish(), 255);
  std::string record = ("Length of time drawing ansi:   " + answer).substr(0, 255);
  EXPECT_EQ(Contents("ANSIAPP.KUV"),
            record + "\r\n\r\namount produced a month:       second\r\n\r\n");
  EXPECT_TRUE(run.ModesRestored());
}

// Ctrl-C behind 100 KB of pasted lines acts at once: the lines are read ahead and dropped with
// the break, instead of answering the questions one by one first.
TEST_F(ApplygenOnPty, CtrlCBehindAPasteOf100KilobytesActsAtOnce) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Type("\r");
  ASSERT_TRUE(run.WaitForText(11, "drawing ansi?", 30000)) << run.vt.RowText(11);
  std::string paste;
  while (paste.size() < 100'000) paste += "x\r";
  run.Type(paste + "\x03");
  EXPECT_EQ(run.Finish(30000), 255);
  EXPECT_TRUE(run.ModesRestored());
  // What was answered before the break was seen is kept; an application with no answer is not.
  std::vector<std::string> names = Names();
  if (!names.empty()) {
    EXPECT_EQ(std::vector<std::string>{"ANSIAPP.KUV"}, names);
    EXPECT_LT(Contents("ANSIAPP.KUV").size(), 1000u) << "the paste went on answering";
  }
}

// A terminal that takes nothing at the end (a frozen window) keeps the program neither from giving
// it back nor from ending: the last frame, the restore and the notice each wait a few seconds at
// most.
TEST_F(ApplygenOnPty, AFrozenTerminalAtTheEndDoesNotKeepTheProgramRunning) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Type("\r");
  ASSERT_TRUE(run.WaitForText(11, "drawing ansi?", 30000)) << run.vt.RowText(11);
  run.Freeze();
  run.Type("\x03");
  int code = run.Finish(20000);
  run.Thaw();
  EXPECT_EQ(code, 255);
  // Nothing was answered: no application is kept.
  EXPECT_EQ(std::vector<std::string>{}, Names());
}

TEST_F(ApplygenOnPty, CtrlCInTheQuestionsKeepsEveryAnsweredRecord) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Type("\r");
  ASSERT_TRUE(run.WaitForText(11, "drawing ansi?", 30000)) << run.vt.RowText(11);
  run.Type("3 years\r");
  ASSERT_TRUE(run.WaitForText(12, "Now I Must Clear My Screen", 10000)) << run.vt.RowText(12);
  run.Type("\x03");
  EXPECT_EQ(run.Finish(), 255);
  EXPECT_TRUE(testing::ShowsBreak(run.vt));
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_EQ(Contents("ANSIAPP.KUV"), "Length of time drawing ansi:   3 years\r\n\r\n");
}

// A whole application typed ahead as a courier, into a folder of the user's choice: the file gets
// its final name there from the command interpreter that ships beside the program, found through
// the default COMSPEC, and the program says where it is once the terminal is given back.
TEST_F(ApplygenOnPty, ACourierTypedAheadGetsTheRenamedFileByteForByte) {
  std::filesystem::create_directory(folder_.Path() / "apps");
  PtyRun run({KUV_PROGRAM, "--apply-dir", "apps"}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += "\x1b[C";
  keys += "\r";
  for (const char* answer : {"yes", "20 hours", "14400", "3", "daily", "Abcdefg", "John Smith",
                             "555-1234", "The Board", "none", "ACiD"})
    keys += std::string(answer) + "\r";
  run.Type(keys);
  EXPECT_EQ(run.Finish(300000), 0);
  std::ifstream golden(KUV_TEST_DATA "/role6.kuv", std::ios::binary);
  std::string expected{std::istreambuf_iterator<char>(golden), {}};
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Contents("apps/Abcdcour.kuv"), expected);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "apps/COURIAPP.KUV"));
  EXPECT_EQ(std::vector<std::string>{"apps"}, Names());
  std::string notice =
      "Your application is Abcdcour.kuv in " + (folder_.Path() / "apps").string() + ".";
  EXPECT_GE(RowWith(run, notice), 0) << run.vt.RowText(23) << "\n" << run.vt.RowText(24);
  EXPECT_TRUE(run.ModesRestored());
}

}  // namespace

}  // namespace applygen
