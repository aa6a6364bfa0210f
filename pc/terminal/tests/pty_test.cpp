// Runs the paint program on a pseudo-terminal and reads what it shows through libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include "../cp437.h"
#include "test_screen.h"
#include "virtual_terminal.h"

namespace pc {
namespace {

using test::TextColour;
using test::VirtualTerminal;
using Clock = std::chrono::steady_clock;

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

class PtyRun {
 public:
  explicit PtyRun(const char* mode) {
    winsize size{25, 80, 0, 0};
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty");
    tcgetattr(master_, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      login_tty(slave);
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      execl(KUV_PAINT_PROGRAM, KUV_PAINT_PROGRAM, mode, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(slave);
  }
  ~PtyRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // Reads the program's output and answers its queries until done() holds, EIO or the time is up.
  bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
      if (eof_ || Clock::now() > until) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[8192];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        eof_ = true;  // EIO: every descriptor of the terminal is closed
        continue;
      }
      vt.Feed(std::string_view(buffer, static_cast<size_t>(n)));
      std::string answers = vt.TakeAnswers();
      if (!answers.empty() && write(master_, answers.data(), answers.size()) < 0) return false;
      if (!raw_) {
        termios now;
        tcgetattr(master_, &now);
        raw_ = (now.c_lflag & ICANON) == 0;
      }
    }
    return true;
  }
  bool WaitUntilPainted() {
    return PumpUntil([this] { return vt.Glyph(1, 0) == U'\u263A'; });
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void Signal(int signal) { kill(pid_, signal); }
  // Reads until the terminal closes; the exit code, or -1 when the program did not end normally.
  int Finish() {
    PumpUntil([] { return false; }, 10000);
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool ModesRestored() const {
    termios after;
    tcgetattr(master_, &after);
    return SameModes(before_, after);
  }
  bool WasRaw() const { return raw_; }

  VirtualTerminal vt;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  termios before_{};
  bool eof_ = false;
  bool ended_ = false;
  bool raw_ = false;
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

bool ShowsBreak(const VirtualTerminal& vt) {
  for (int row = 0; row < 25; ++row) {
    if (vt.RowText(row).substr(0, 2) == "^C") return true;
  }
  return false;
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
