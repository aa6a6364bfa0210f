#include "hosts/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "hosts/stream/colour.h"
#include "hosts/stream/frame_encoder.h"
#include "hosts/stream/key_decoder.h"
#include "hosts/stream/palette_sequences.h"
#include "hosts/stream/screen_frame.h"
#include "hosts/terminal/startup_replies.h"
#include "hosts/stream/stream_host.h"
#include "hosts/stream/terminal_signals.h"
#include "hosts/terminal/terminfo.h"

namespace hosts {

using pc::Forever;
using pc::Machine;
using pc::Milliseconds;
using pc::Nanoseconds;

namespace {

std::string_view EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Terminals that set one of these for what they run are not xterm itself, whatever
// $XTERM_VERSION, inherited from an xterm they were started in, says.
bool OtherTerminalNamed() {
  for (const char* name : {"VTE_VERSION", "KONSOLE_VERSION", "KITTY_WINDOW_ID", "WEZTERM_PANE",
                           "ALACRITTY_WINDOW_ID", "TMUX", "STY"}) {
    if (!EnvironmentText(name).empty()) return true;
  }
  return false;
}

constexpr Nanoseconds StartupReplyTimeout = Milliseconds(300);
// A raw terminal hands its bytes over in order and holds little itself; the terminal emulator
// keeps the rest of a paste. Reading ahead 128 Ki keys (256 KB) sees Ctrl-C behind a paste of
// 100 KB at once and keeps the program small under a larger one, behind which the break waits
// until the program has caught up to within the read-ahead.
constexpr size_t TerminalReadAhead = size_t{128} << 10;
constexpr std::string_view DefaultCursorStyle = "\x1b[0 q";

class TerminalHost : public StreamHost {
 public:
  TerminalHost() : StreamHost(FrameForm{ColourDepth::Ansi16}, PaletteSender(), TerminalReadAhead) {}
  ~TerminalHost() override { Close(); }

  // Takes over the terminal; false with a reason when there is none.
  bool Open(std::string& problem);
  // Waits until the terminal is large enough to show the screen; false when the user stops
  // instead.
  bool WaitForSize();
  // Leaves the program's last frame on the screen and gives the terminal back; safe to repeat.
  void Close() override;

  // Nothing is drawn while the terminal is given back (suspended, or at the end).
  bool Hidden() const override { return !raw_ || StreamHost::Hidden(); }

 private:
  void EnterRawMode();
  // What gives the terminal its modes, cursor and colours back, whatever a frame cut short left
  // it in: the end of a synchronized update, the plain pen, its cursor style, a shown cursor and
  // its own palette.
  std::string ModesBack() const;
  // The bytes a fatal signal leaves the terminal with: ModesBack after a CAN, which ends any
  // escape sequence a frame cut short has left open.
  void UpdateFatalRestore();
  // Asks the terminal its cursor style, name and colours, and hands the keys typed meanwhile on.
  StartupReplies AskTerminal();
  // Gives the terminal its modes, colours and cursor back, and starts a new line below the
  // picture; without a frame shown, below the text.
  std::string RestoreBytes() const;
  void GiveBack();
  void Suspend() override;
  void Resume();
  bool CheckSize();
  bool WindowSize(int& columns, int& rows) override;
  std::string SizeMessage(int columns, int rows) const override;
  void HandleSignal(int noted) override;

  int tty_ = -1;
  bool raw_ = false;
  termios saved_{};
  std::string savedCursorStyle_{DefaultCursorStyle};
  ColourDepth depth_ = ColourDepth::Ansi16;
};

bool TerminalHost::Open(std::string& problem) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    problem = "it draws its screens in a terminal; start it from one";
    return false;
  }
  // A dumb terminal shows escape sequences as text: the screens would be a page of noise.
  if (EnvironmentText("TERM") == "dumb") {
    problem =
        "it needs a terminal that can show its screens (colours and cursor moves), and "
        "TERM=dumb says this one cannot; start it from one that can";
    return false;
  }
  // An open of its own, so that non-blocking output does not change the shell's descriptor.
  const char* name = ttyname(STDOUT_FILENO);
  tty_ = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (tty_ < 0 || tcgetattr(tty_, &saved_) != 0) {
    problem = std::string("cannot open the terminal: ") + std::strerror(errno);
    if (tty_ >= 0) close(tty_);
    tty_ = -1;
    return false;
  }
  Connect(tty_, tty_);
  TerminfoFacts terminfo = ReadTerminfo();
  SetKeys(KeyDecoder(std::move(terminfo.keys)));
  UpdateFatalRestore();
  Signals().Catch();
  EnterRawMode();
  StartupReplies replies = AskTerminal();
  TerminalTraits traits{.colorterm = EnvironmentText("COLORTERM"),
                        .term = EnvironmentText("TERM"),
                        .termProgram = EnvironmentText("TERM_PROGRAM"),
                        .terminfoRgb = terminfo.rgb,
                        .terminfoColours = terminfo.colours,
                        .readsBackRgb = replies.readsBackRgb,
                        .version = replies.version,
                        .xtermVersion = EnvironmentText("XTERM_VERSION"),
                        .otherTerminalNamed = OtherTerminalNamed()};
  ColourDepth depth = ChooseColourDepth(traits);
  // In 16 colours the terminal's palette shows the screen's colours, where it takes that.
  if (depth == ColourDepth::Ansi16) {
    SetPalette(PaletteSender(PaletteControlFor(traits.term), IsXtermProper(traits)));
  }
  SetFrameForm(FrameForm{depth, terminfo.bce});
  UpdateFatalRestore();
  Send("\x1b[?25l");
  return true;
}

void TerminalHost::EnterRawMode() {
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(tty_, TCSANOW, &raw);
  raw_ = true;
}

std::string TerminalHost::ModesBack() const {
  return "\x1b[?2026l\x1b[0m" + savedCursorStyle_ + "\x1b[?25h" + std::string(PaletteResetBytes());
}

void TerminalHost::UpdateFatalRestore() {
  Signals().PrepareFatalRestore(tty_, &saved_, "\x18" + ModesBack());
}

StartupReplies TerminalHost::AskTerminal() {
  Send(StartupQuestions());
  std::string answers;
  Nanoseconds until = Now() + StartupReplyTimeout;
  StartupReplies replies;
  while (!replies.complete && !HungUp() && Now() < until) {
    pollfd p{tty_, POLLIN, 0};
    timespec wait = Duration(until - Now());
    if (ppoll(&p, 1, &wait, nullptr) <= 0 || (p.revents & POLLIN) == 0) {
      if (p.revents & (POLLHUP | POLLERR)) LoseOutput();
      continue;
    }
    char buffer[256];
    ssize_t n = read(tty_, buffer, sizeof buffer);
    if (n <= 0) continue;
    answers.append(buffer, static_cast<size_t>(n));
    replies = ReadStartupReplies(answers);
  }
  replies = ReadStartupReplies(answers);
  if (!replies.cursorStyle.empty()) savedCursorStyle_ = replies.cursorStyle;
  std::vector<KeyEvent> events;
  DecodeKeys(replies.otherInput, Now(), events);
  Dispatch(events);
  return replies;
}

std::string TerminalHost::RestoreBytes() const {
  std::string bytes = ModesBack();
  AppendEndPosition(bytes);
  return bytes;
}

// A terminal that does not know its size (0 x 0, as a serial line reports) is taken to be large
// enough: refusing it would refuse it for ever.
bool TerminalHost::WindowSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

bool TerminalHost::CheckSize() {
  int columns = 0;
  int rows = 0;
  if (!WindowSize(columns, rows)) return !WindowTooSmall();
  return SetWindowSize(columns, rows);
}

std::string TerminalHost::SizeMessage(int columns, int rows) const {
  return "This program needs a terminal of at least 80 columns and 24 rows; this one has " +
         std::to_string(columns) + " x " + std::to_string(rows) +
         ". Make it larger, or press Esc or q to stop.";
}

bool TerminalHost::WaitForSize() {
  int columns = 0;
  int rows = 0;
  if (WindowSize(columns, rows) && SetWindowSize(columns, rows) && rows == TerminalRows - 1) {
    // A terminal that takes window operations (xterm where they are allowed, VTE, iTerm2) grows
    // by the row its view hides, keeping its width; the rest ignore the request.
    Send("\x1b[8;" + std::to_string(TerminalRows) + ";" + std::to_string(columns) + "t");
  }
  while (WindowTooSmall()) {
    WaitOnce(Forever);
    if (StopRequested() || HungUp()) return false;
  }
  return true;
}

void TerminalHost::HandleSignal(int noted) {
  switch (noted) {
    case SIGWINCH:
      NoteWindowChanged();
      break;
    case SIGTSTP:
      Suspend();
      break;
    case SIGCONT:
      Resume();
      break;
    default:  // SIGINT, SIGTERM, SIGHUP: as Ctrl-Break
      BreakOff(true);
      break;
  }
}

void TerminalHost::GiveBack() {
  if (!raw_) return;
  SendLast(RestoreBytes());
  tcsetattr(tty_, TCSANOW, &saved_);
  raw_ = false;
}

void TerminalHost::Suspend() {
  GiveBack();
  raise(SIGSTOP);
  // SIGCONT, noted on the way back, brings the terminal back into use.
}

void TerminalHost::Resume() {
  if (raw_ || !Connected()) return;
  EnterRawMode();
  Send("\x1b[?25l");
  if (CheckSize()) ShowFrame();
}

void TerminalHost::Close() {
  if (!Connected()) return;
  ShowLastFrame();
  GiveBack();
  Signals().ForgetFatalRestore();
  Signals().Release();
  close(tty_);
  tty_ = -1;
  Disconnect();
}

}  // namespace

int RunOnTerminal(Machine& machine, void (*program)()) {
  TerminalHost host;
  std::string problem;
  if (!host.Open(problem)) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, problem.c_str());
    return 1;
  }
  if (!host.WaitForSize()) {
    host.Close();
    // Ctrl-C is echoed as DOS echoes it; Esc and q leave without a word.
    if (!host.LeftTooSmallWindow()) std::fputs("^C\n", stderr);
    return 255;
  }
  return RunThenClose(machine, host, program);
}

}  // namespace hosts
