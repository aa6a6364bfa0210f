#include "terminal_host.h"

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

#include "../../pc/machine.h"
#include "../stream/colour.h"
#include "../stream/frame_encoder.h"
#include "../stream/key_decoder.h"
#include "../stream/palette_sequences.h"
#include "../stream/screen_frame.h"
#include "startup_replies.h"
#include "../stream/stream_host.h"
#include "../stream/terminal_signals.h"
#include "terminfo.h"

namespace pc {

namespace {

std::string_view EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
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
  TerminalHost()
      : StreamHost(FrameEncoder(ColourDepth::Ansi16), PaletteSender(), TerminalReadAhead) {}
  ~TerminalHost() override { Close(); }

  // Takes over the terminal; false with a reason when there is none.
  bool Open(std::string& problem);
  // Waits until the terminal is at least 80x25; false when the user stops instead.
  bool WaitForSize();
  // Leaves the program's last frame on the screen and gives the terminal back; safe to repeat.
  void Close() override;

  // Nothing is drawn while the terminal is given back (suspended, or at the end).
  void Present() override {
    if (raw_) StreamHost::Present();
  }

 private:
  void EnterRawMode();
  // The bytes a fatal signal leaves the terminal with: RestoreBytes' without the cursor.
  void UpdateFatalRestore();
  void AskCursorStyle();
  // Gives the terminal its modes, colours and cursor back, and starts a new line below the
  // picture; without a frame shown, below the text.
  std::string RestoreBytes() const;
  void GiveBack();
  void Suspend() override;
  void Resume();
  bool CheckSize();
  void ShowSizeMessage();
  void HandleSignal(int noted) override;
  bool Hidden() const override { return tooSmall_; }
  // Window-size changes come in floods while a window is dragged: they are taken at most once a
  // frame, each time with one look at the size and one redraw.
  void Waited() override;
  Nanoseconds NextOwnMoment() const override {
    return resized_ ? FrameStart(resizeFrame_ + 1) : Forever;
  }

  int tty_ = -1;
  bool raw_ = false;
  termios saved_{};
  std::string savedCursorStyle_{DefaultCursorStyle};
  ColourDepth depth_ = ColourDepth::Ansi16;
  bool tooSmall_ = false;
  bool resized_ = false;      // a SIGWINCH waits to be taken
  int64_t resizeFrame_ = -1;  // the frame the last one was taken in
};

bool TerminalHost::Open(std::string& problem) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    problem = "This program draws its screens in a terminal; start it from one.";
    return false;
  }
  // A dumb terminal shows escape sequences as text: the screens would be a page of noise.
  if (EnvironmentText("TERM") == "dumb") {
    problem =
        "This program needs a terminal that can show its screens (colours and cursor moves), and "
        "TERM=dumb says this one cannot; start it from one that can.";
    return false;
  }
  // An open of its own, so that non-blocking output does not change the shell's descriptor.
  const char* name = ttyname(STDOUT_FILENO);
  tty_ = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (tty_ < 0 || tcgetattr(tty_, &saved_) != 0) {
    problem = std::string("Cannot open the terminal: ") + std::strerror(errno) + ".";
    if (tty_ >= 0) close(tty_);
    tty_ = -1;
    return false;
  }
  open_ = true;
  Connect(tty_, tty_);
  TerminfoFacts terminfo = ReadTerminfo();
  TerminalTraits traits{EnvironmentText("COLORTERM"), EnvironmentText("TERM"),
                        EnvironmentText("TERM_PROGRAM"), terminfo.rgb, terminfo.colours};
  depth_ = ChooseColourDepth(traits);
  // In 16 colours the terminal's palette shows the screen's colours, where it takes that.
  if (depth_ == ColourDepth::Ansi16) palette_ = PaletteSender(PaletteControlFor(traits.term));
  encoder_ = FrameEncoder(depth_, terminfo.bce);
  decoder_ = KeyDecoder(std::move(terminfo.keys));
  UpdateFatalRestore();
  CatchSignals();
  EnterRawMode();
  AskCursorStyle();
  UpdateFatalRestore();
  writer_.Send("\x1b[?25l");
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

void TerminalHost::UpdateFatalRestore() {
  // CAN first: it ends any escape sequence a frame cut short has left open.
  PrepareFatalRestore(tty_, &saved_,
                      "\x18\x1b[?2026l\x1b[0m" + savedCursorStyle_ + "\x1b[?25h" +
                          std::string(palette_.ResetBytes()));
}

void TerminalHost::AskCursorStyle() {
  writer_.Send(StartupQuestions);
  std::string answers;
  Nanoseconds until = Now() + StartupReplyTimeout;
  StartupReplies replies;
  while (!replies.complete && !HungUp() && Now() < until) {
    pollfd p{tty_, POLLIN, 0};
    timespec wait = Duration(until - Now());
    if (ppoll(&p, 1, &wait, nullptr) <= 0 || (p.revents & POLLIN) == 0) {
      if (p.revents & (POLLHUP | POLLERR)) writer_.Lose();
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
  decoder_.Feed(replies.otherInput, Now(), events);
  Dispatch(events);
}

std::string TerminalHost::RestoreBytes() const {
  std::string bytes =
      "\x1b[?2026l\x1b[0m" + savedCursorStyle_ + "\x1b[?25h" + std::string(palette_.ResetBytes());
  AppendEndPosition(bytes);
  return bytes;
}

// A terminal that does not know its size (0 x 0, as a serial line reports) is taken to be large
// enough: refusing it would refuse it for ever.
bool TerminalHost::CheckSize() {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) != 0) return !tooSmall_;
  bool known = size.ws_col > 0 && size.ws_row > 0;
  tooSmall_ = known && (size.ws_col < TerminalColumns || size.ws_row < TerminalRows);
  encoder_.SetTerminalRows(size.ws_row);
  InvalidateShown();
  if (tooSmall_) ShowSizeMessage();
  return !tooSmall_;
}

void TerminalHost::ShowSizeMessage() {
  winsize size{};
  ioctl(tty_, TIOCGWINSZ, &size);
  framed_ = false;
  NoteShownCursor(0, -1);
  std::string message = "\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  message += "This program needs a terminal of at least 80 columns and 25 rows; this one has " +
             std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row) +
             ". Make it larger, or press Ctrl-C to stop.";
  // A terminal that reads nothing holds one message, the latest, however often it is resized.
  writer_.Replace(message);
}

bool TerminalHost::WaitForSize() {
  CheckSize();
  while (tooSmall_) {
    WaitOnce(Forever);
    if (stopRequested_ || HungUp()) return false;
  }
  return true;
}

void TerminalHost::Waited() {
  int64_t frame = FrameAt(Now());
  if (!resized_ || frame == resizeFrame_) return;
  resized_ = false;
  resizeFrame_ = frame;
  if (CheckSize()) Present();
}

void TerminalHost::HandleSignal(int noted) {
  switch (noted) {
    case SIGWINCH:
      resized_ = true;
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
  if (raw_ || !open_) return;
  EnterRawMode();
  writer_.Send("\x1b[?25l");
  if (CheckSize()) Present();
}

void TerminalHost::Close() {
  if (!open_) return;
  ShowLastFrame();
  GiveBack();
  ForgetFatalRestore();
  ReleaseSignals();
  close(tty_);
  tty_ = -1;
  open_ = false;
}

}  // namespace

int RunOnTerminal(void (*program)()) {
  TerminalHost host;
  std::string problem;
  if (!host.Open(problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  if (!host.WaitForSize()) {
    host.Close();
    std::fputs("^C\n", stderr);
    return 255;
  }
  return RunThenClose(host, program);
}

}  // namespace pc
