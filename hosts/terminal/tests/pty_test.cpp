// Runs the paint program on a pseudo-terminal and reads what it shows through libvterm.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "pc/cp437.h"
#include "hosts/stream/key_decoder.h"
#include "testing/temporary_folder.h"
#include "testing/pty_run.h"
#include "testing/test_screen.h"
#include "testing/virtual_terminal.h"

namespace hosts {

using pc::Cp437Glyph;
using testing::TemporaryFolder;

namespace {

using testing::ShowsBreak;
using testing::TextColour;
using testing::VirtualTerminal;

// The paint program in one of its modes.
struct PtyRun : testing::PtyRun {
  explicit PtyRun(const char* mode, const Start& start = {})
      : testing::PtyRun({KUV_PAINT_PROGRAM, mode}, start) {}
  bool WaitUntilPainted() {
    return PumpUntil([this] { return vt.Glyph(1, 0) == U'\u263A'; });
  }
};

// The test screen's rows firstRow..lastRow, in the blink phase where everything shows, on a
// terminal whose top row shows the screen's row viewTop.
void ExpectTestScreen(const VirtualTerminal& vt, int firstRow, int lastRow, int viewTop = 0) {
  for (int row = firstRow; row <= lastRow; ++row) {
    int shown = row - viewTop;
    for (int column = 0; column < 80; ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
      uint8_t code = testing::TestCharacter(column, row);
      uint8_t attribute = testing::TestAttribute(column, row);
      ASSERT_EQ(vt.Glyph(column, shown), code == 0 ? U' ' : Cp437Glyph(code));
      if (code != 0 && code != ' ' && code != 255) {
        ASSERT_EQ(vt.Foreground(column, shown), TextColour(attribute & 15));
      }
      if (code != 0xDB) {
        ASSERT_EQ(vt.Background(column, shown), TextColour((attribute >> 4) & 7));
      }
    }
  }
}

// On a terminal taller than the screen, so that the line below the picture is there to see.
PtyRun::Start Taller() {
  PtyRun::Start start;
  start.rows = 26;
  return start;
}

TEST(TerminalHostOnPty, ShowsTheScreenAndGivesTheTerminalBack) {
  PtyRun run("keys", Taller());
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
  // A new line below the picture, whatever the program's cursor (7, 22), for the shell's prompt,
  // in the terminal's own colours (a light theme's, say), which the first frame cleared to black.
  EXPECT_EQ(run.vt.CursorColumn(), 0);
  EXPECT_EQ(run.vt.CursorRow(), 25);
  for (int column = 0; column < 80; ++column) {
    EXPECT_TRUE(run.vt.DefaultColours(column, 25)) << column;
  }
}

// A terminal of 24 rows is asked once to grow by the row it lacks. Meanwhile it shows 24 of the
// screen's 25 rows: here the bottom 24, where the cursor and the keys typed are, with a note at
// the top edge for a while that the row above is out of view. Grown to 25 rows, it shows the
// whole screen at once.
TEST(TerminalHostOnPty, ATerminalOfTwentyFourRowsShowsAViewUntilItGrows) {
  PtyRun::Start start;
  start.rows = 24;
  PtyRun run("keys", start);
  std::string sent;
  run.onOutput = [&](std::string_view bytes) { sent += bytes; };
  const std::string note =
      "This window shows 24 of the screen's 25 rows; the top row is out of view.";
  ASSERT_TRUE(run.WaitForText(0, note)) << run.vt.RowText(0);
  // The frame's last cell: the screen's last row on the terminal's.
  ASSERT_TRUE(run.PumpUntil(
      [&] { return run.vt.Glyph(79, 23) == Cp437Glyph(testing::TestCharacter(79, 24)); }));
  ExpectTestScreen(run.vt, 2, 24, 1);
  EXPECT_EQ(sent.find("\x1b[8;25;80t"), sent.rfind("\x1b[8;25;80t"));
  EXPECT_NE(sent.find("\x1b[8;25;80t"), std::string::npos);
  run.Type("a");
  EXPECT_TRUE(run.WaitForText(23, "1E61 ", 2000)) << run.vt.RowText(23);
  run.Resize(80, 25);
  EXPECT_TRUE(run.WaitForText(24, "1E61 ", 2000)) << run.vt.RowText(24);
  ExpectTestScreen(run.vt, 0, 23);
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_EQ(sent.find("\x1b[8;25;80t"), sent.rfind("\x1b[8;25;80t")) << "asked once";
}

// Smaller than 80x24, the terminal is told what is needed, wrapped to its width and whole; Esc,
// q and Ctrl-C each leave, as a break, with the terminal given back; only Ctrl-C is echoed.
TEST(TerminalHostOnPty, ATerminalTooSmallIsToldWhatIsNeededAndLeftWithEscQOrCtrlC) {
  const std::string message =
      "This program needs a terminal of at least 80 columns and 24 rows; this one has 40 x 20. "
      "Make it larger, or press Esc or q to stop.";
  for (auto [name, key] : {std::pair{"Esc", "\x1b"}, {"q", "q"}, {"Ctrl-C", "\x03"}}) {
    SCOPED_TRACE(name);
    PtyRun::Start start;
    start.rows = 20;
    start.columns = 40;
    PtyRun run("keys", start);
    std::string shown;
    ASSERT_TRUE(run.PumpUntil([&] {
      shown.clear();
      for (int row = 0; row < 20; ++row) {
        std::string text = run.vt.RowText(row);
        text.erase(text.find_last_not_of(' ') + 1);
        if (!text.empty()) shown += (shown.empty() ? "" : " ") + text;
      }
      return shown == message;
    })) << shown;
    std::string typed = key;
    run.Type(typed);
    EXPECT_EQ(run.Finish(), 255);
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_TRUE(run.vt.CursorVisible());
    EXPECT_EQ(ShowsBreak(run.vt), typed == "\x03");
    // The message stays, the cursor below it.
    EXPECT_EQ(run.vt.RowText(3).rfind("Esc or q to stop.", 0), 0u) << run.vt.RowText(3);
    EXPECT_EQ(run.vt.CursorRow(), typed == "\x03" ? 5 : 4);
  }
}

// On a terminal of the screen's own height the new line below the picture scrolls it up by one.
TEST(TerminalHostOnPty, OnATerminalOfTwentyFiveRowsThePictureMovesUpALine) {
  PtyRun run("keys");
  ASSERT_TRUE(run.WaitUntilPainted());
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.vt.CursorColumn(), 0);
  EXPECT_EQ(run.vt.CursorRow(), 24);
  EXPECT_EQ(run.vt.RowText(24).find_first_not_of(' '), std::string::npos) << run.vt.RowText(24);
  EXPECT_EQ(run.vt.Glyph(0, 0), Cp437Glyph(testing::TestCharacter(0, 1)));
}

TEST(TerminalHostOnPty, EndsInTheBrightBlinkPhase) {
  PtyRun run("blink", Taller());
  EXPECT_EQ(run.Finish(), 0);
  ExpectTestScreen(run.vt, testing::BlinkRow, testing::BlinkRow);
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
    PtyRun run(c.mode, Taller());
    ASSERT_TRUE(run.WaitUntilPainted());
    if (c.signal != 0) run.Signal(c.signal);
    run.Type(c.typed);
    EXPECT_EQ(run.Finish(), 255);
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_TRUE(ShowsBreak(run.vt));
    EXPECT_TRUE(run.vt.CursorVisible());
    EXPECT_FALSE(run.vt.AlternateScreenUsed());
    // Below the picture, which Ctrl-C's "^C" on the last row has moved up a line.
    int lowest = 25;
    while (lowest > 0 && run.vt.RowText(lowest).find_first_not_of(' ') == std::string::npos)
      --lowest;
    EXPECT_EQ(run.vt.CursorRow(), lowest + 1) << run.vt.RowText(lowest - 1) << "\n"
                                              << run.vt.RowText(lowest);
    EXPECT_EQ(lowest, c.typed.empty() ? 24 : 23);
    EXPECT_EQ(run.vt.CursorColumn(), 0);
  }
}

// A terminal that reports 0 x 0 does not know its size: the program goes on, rather than asking
// for a larger one for ever.
TEST(TerminalHostOnPty, ASizeOfNoughtByNoughtIsUnknownNotTooSmall) {
  PtyRun run("keys");
  ASSERT_TRUE(run.WaitUntilPainted());
  run.Resize(0, 0);
  run.Type("a");
  EXPECT_TRUE(run.WaitForText(24, "1E61 ", 2000)) << run.vt.RowText(0);
  ExpectTestScreen(run.vt, 0, 23);
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
}

// TERM=dumb shows escape sequences as text: the program says what it needs and ends at once,
// leaving the terminal as it was.
TEST(TerminalHostOnPty, ADumbTerminalIsToldWhatIsNeeded) {
  PtyRun run("keys", {{}, {{"TERM", "dumb"}}, {}});
  EXPECT_EQ(run.Finish(), 1);
  EXPECT_NE(run.vt.RowText(0).find("needs a terminal that can show its screens"), std::string::npos)
      << run.vt.RowText(0);
  EXPECT_FALSE(run.WasRaw());
  EXPECT_TRUE(run.ModesRestored());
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

// Every other signal that would end the process ends it as that signal, the terminal given back.
TEST(TerminalHostOnPty, EverySignalThatEndsTheProcessGivesTheTerminalBack) {
  const int signals[] = {SIGQUIT,   SIGABRT,  SIGALRM,      SIGUSR1, SIGUSR2, SIGXCPU,
                         SIGVTALRM, SIGPROF,  SIGPWR,       SIGSYS,  SIGTRAP, SIGSTKFLT,
                         SIGIO,     SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int s : signals) {
    SCOPED_TRACE(strsignal(s));
    PtyRun run("sleep");
    ASSERT_TRUE(run.WaitUntilPainted());
    run.Signal(s);
    EXPECT_EQ(run.Finish(), -1);
    EXPECT_EQ(run.EndingSignal(), s);
    EXPECT_TRUE(run.ModesRestored());
    EXPECT_TRUE(run.vt.CursorVisible());
    EXPECT_EQ(run.vt.CursorColumn(), 0);
  }
}

// A file past the size limit is a failed write, as on a full disk, not the end of the process.
TEST(TerminalHostOnPty, TheFileSizeLimitsSignalIsIgnored) {
  PtyRun run("keys");
  ASSERT_TRUE(run.WaitUntilPainted());
  run.Signal(SIGXFSZ);
  run.Type("a");
  ASSERT_TRUE(run.WaitForText(24, "1E61 ", 2000)) << run.vt.RowText(24);
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
}

// As shells expect of a background job or under nohup.
TEST(TerminalHostOnPty, ASignalIgnoredFromTheStartStaysIgnored) {
  const std::vector<int> ignored = {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGUSR1, SIGRTMIN};
  PtyRun run("keys", {{}, {}, ignored});
  ASSERT_TRUE(run.WaitUntilPainted());
  for (int s : ignored) run.Signal(s);
  run.Type("a");
  ASSERT_TRUE(run.WaitForText(24, "1E61 ", 2000)) << run.vt.RowText(24);
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_TRUE(run.ModesRestored());
}

TEST(TerminalHostOnPty, AFloodOfBellsRingsOnceAFrame) {
  PtyRun run("bells");
  ASSERT_TRUE(run.WaitUntilPainted());
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.vt.Bells(), 1);
}

// The count and checksum the paint program shows for these bytes as typed keys.
std::string CountShown(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.Feed(bytes, 0, events);
  uint32_t checksum = 2166136261u;
  for (const KeyEvent& event : events) checksum = (checksum ^ event.keyword) * 16777619u;
  char text[40];
  std::snprintf(text, sizeof text, "%zu keys %08X ", events.size(), checksum);
  return text;
}

long PeakResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Far more than the keyboard buffer holds: the host leaves what does not fit in the terminal.
TEST(TerminalHostOnPty, AMegabytePasteArrivesWholeInOrderAndInLittleMemory) {
  PtyRun run("count");
  ASSERT_TRUE(run.WaitUntilPainted());
  std::string small;
  for (int i = 0; i < 10'000; ++i) small += static_cast<char>(i % 80 == 79 ? '\r' : 'a' + i % 13);
  run.Type(small);
  std::string shown = CountShown(small);
  ASSERT_TRUE(run.WaitForText(24, shown, 10000)) << run.vt.RowText(24);
  [[maybe_unused]] long peakBefore = PeakResidentKilobytes(run.Pid());
  std::string paste;
  for (int i = 0; i < 1'000'000; ++i)
    paste += static_cast<char>(i % 61 == 60 ? '\r' : '0' + i % 10);
  run.Type(paste);
  shown = CountShown(small + paste);
  EXPECT_TRUE(run.WaitForText(24, shown, 60000)) << run.vt.RowText(24) << " for " << shown;
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(PeakResidentKilobytes(run.Pid()) - peakBefore, 512);
#endif
  run.Type("q");
  EXPECT_EQ(run.Finish(), 0);
}

// A command that would run for an hour, and everything it started, ends with the program; also
// where the child is waited for by SIGCHLD, without pidfd_open.
TEST(TerminalHostOnPty, ABreakWhileACommandRunsEndsItAndTheProgram) {
  for (auto [name, way] : testing::StopWays)
    for (bool withoutPidfdOpen : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (withoutPidfdOpen ? ", without pidfd_open" : ""));
      TemporaryFolder folder;
      std::string script = (folder.Path() / "hangs").string();
      std::string sleeper = (folder.Path() / "sleeper").string();
      std::ofstream(script) << "#!/bin/sh\nsleep 3600 &\necho $! > " << sleeper
                            << "\necho started\nwait\n";
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
      PtyRun run("command", {{}, {{"COMSPEC", script}}, {}, withoutPidfdOpen});
      EXPECT_TRUE(run.PumpUntil([&] {
        for (int row = 0; row < 25; ++row)
          if (run.vt.RowText(row).find("started") != std::string::npos) return true;
        return false;
      }));
      run.StopBy(way);
      EXPECT_EQ(run.Finish(5000), 255);
      if (way != testing::StopWay::ClosedTerminal) {
        EXPECT_TRUE(ShowsBreak(run.vt));
        EXPECT_TRUE(run.ModesRestored());
        EXPECT_TRUE(run.vt.CursorVisible());
      }
      pid_t pid = 0;
      std::ifstream(sleeper) >> pid;
      ASSERT_GT(pid, 0);
      // Gone, or a zombie that its new parent has yet to reap.
      std::string state;
      for (int wait = 0; wait < 100; ++wait) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string skip;
        state.clear();
        stat >> skip >> skip >> state;
        if (state.empty() || state == "Z") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_TRUE(state.empty() || state == "Z") << state;
      // Nothing is left behind should the test fail.
      pid_t group = getpgid(pid);
      if (group > 0 && group != getpgrp()) kill(-group, SIGKILL);
    }
}

}  // namespace
}  // namespace hosts
