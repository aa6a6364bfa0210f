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
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "../machine.h"
#include "colour.h"
#include "frame_encoder.h"
#include "key_decoder.h"
#include "palette_sequences.h"
#include "screen_frame.h"
#include "startup_replies.h"
#include "terminal_signals.h"
#include "terminfo.h"
#include "tty_writer.h"

namespace pc {

namespace {

Nanoseconds MonotonicNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

timespec Duration(Nanoseconds ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

std::string_view EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

constexpr Nanoseconds PollInterval = Milliseconds(1);
constexpr Nanoseconds StartupReplyTimeout = Milliseconds(300);
// How long the last frame and the restore may take to reach a slow terminal at the end.
constexpr Nanoseconds FinalFlushTimeout = Milliseconds(2000);
constexpr std::string_view DefaultCursorStyle = "\x1b[0 q";
// Input is read in chunks, and only while fewer than PendingKeysLimit decoded keys wait for room
// in the machine's keyboard buffer: the rest stays in the terminal's own input queue.
constexpr size_t InputChunk = 1024;
constexpr size_t PendingKeysLimit = 1024;

class TerminalHost : public Host {
 public:
  TerminalHost() : start_(MonotonicNow()) {}
  ~TerminalHost() override { Close(); }

  // Takes over the terminal; false with a reason when there is none.
  bool Open(std::string& problem);
  // Waits until the terminal is at least 80x25; false when the user stops instead.
  bool WaitForSize();
  // Leaves the program's last frame on the screen and gives the terminal back; safe to repeat.
  void Close();

  Nanoseconds Now() override { return MonotonicNow() - start_; }
  // Shows the screen's blinking meanwhile, and keeps the output flowing.
  void WaitForInput(Nanoseconds until) override { WaitForInputOr(-1, until); }
  void WaitForInputOr(int descriptor, Nanoseconds until) override;
  void Poll() override;
  void Present() override;
  // The bell rings with the next frame, once however often it was asked for since the last.
  void Bell() override { bellDue_ = true; }
  // A child inherits ignored signals: let it have SIGPIPE as usual.
  void ChildStarting() override { signal(SIGPIPE, SIG_DFL); }
  void ChildEnded() override { signal(SIGPIPE, SIG_IGN); }
  // What came before is handed over now, a break too.
  void PoweredOn() override;

 private:
  void EnterRawMode();
  // The bytes a fatal signal leaves the terminal with: RestoreBytes' without the cursor.
  void UpdateFatalRestore();
  void AskCursorStyle();
  // Gives the terminal its modes, colours and cursor back, and starts a new line below the
  // emulated cursor, as DOS did when a program ended; without a frame shown, below the text.
  std::string RestoreBytes() const;
  void GiveBack();
  void Suspend();
  void Resume();
  bool CheckSize();
  void ShowSizeMessage();
  // Waits for input, signals, room for output or the extra descriptor to be readable until the
  // deadline; handles what came. True when the extra descriptor is readable.
  bool WaitOnce(Nanoseconds deadline, int extra = -1);
  // The terminal has gone: nothing more is read or written.
  bool HungUp() const { return writer_.Lost(); }
  void HangUp() { writer_.Lose(); }
  // Room for more input: decoded keys waiting for the keyboard buffer are few enough.
  bool TakesInput() const { return pendingKeys_.size() < PendingKeysLimit; }
  void TakeInput(bool ttyReady);
  void TakeSignals();
  void Dispatch(const std::vector<KeyEvent>& events);
  // Ctrl-C, a signal or a lost terminal: the program is to end as on Ctrl-Break.
  void Stop();
  // Moves waiting keys into the keyboard buffer as far as there is room. Only the machine's own
  // calls hand keys over: what came before power-on waits for it, since power-on empties the
  // keyboard.
  void HandOverInput();
  // The next moment the screen shows otherwise by itself; Forever while nothing changes or while
  // a dropped frame waits for the terminal to take the last one.
  Nanoseconds NextScreenChange() const;

  Nanoseconds start_;
  int tty_ = -1;
  bool open_ = false;
  bool raw_ = false;
  termios saved_{};
  std::string savedCursorStyle_{DefaultCursorStyle};
  ColourDepth depth_ = ColourDepth::Ansi16;
  FrameEncoder encoder_{ColourDepth::Ansi16};
  PaletteSender palette_;
  KeyDecoder decoder_;
  TerminalFrame frame_;
  TtyWriter writer_;
  bool frameDropped_ = false;
  // The frame after the one shown in which the screen may show otherwise by itself.
  int64_t nextChange_ = NoFrame;
  bool finishing_ = false;
  bool framed_ = false;  // the terminal shows a frame of the machine's screen
  bool bellDue_ = false;
  bool tooSmall_ = false;
  bool stopRequested_ = false;
  // A key word or a break has been pushed into the machine since the wait began.
  bool inputArrived_ = false;
  std::deque<uint16_t> pendingKeys_;
  Nanoseconds lastPoll_ = -PollInterval;
};

bool TerminalHost::Open(std::string& problem) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    problem = "This program draws its screens in a terminal; start it from one.";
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
  writer_ = TtyWriter(tty_);
  TerminfoFacts terminfo = ReadTerminfo();
  TerminalTraits traits{EnvironmentText("COLORTERM"), EnvironmentText("TERM"),
                        EnvironmentText("TERM_PROGRAM"), terminfo.rgb, terminfo.colours};
  depth_ = ChooseColourDepth(traits);
  // In 16 colours the terminal's palette shows the screen's colours, where it takes that.
  if (depth_ == ColourDepth::Ansi16) palette_ = PaletteSender(PaletteControlFor(traits.term));
  encoder_ = FrameEncoder({depth_, terminfo.bce, palette_.Control() != PaletteControl::None});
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
      if (p.revents & (POLLHUP | POLLERR)) HangUp();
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
  if (framed_) {
    char position[CursorPositionSize];
    bytes.append(position, FormatCursorPosition(position, std::clamp(CursorColumn(), 0, 79),
                                                std::clamp(CursorRow(), 0, TerminalRows - 1)));
  }
  return bytes + "\r\n";
}

bool TerminalHost::CheckSize() {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) != 0) return !tooSmall_;
  tooSmall_ = size.ws_col < TerminalColumns || size.ws_row < TerminalRows;
  encoder_.Invalidate();
  palette_.Invalidate();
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
  writer_.Send(message);
}

bool TerminalHost::WaitForSize() {
  while (!CheckSize()) {
    WaitOnce(Forever);
    if (stopRequested_ || HungUp()) return false;
  }
  return true;
}

void TerminalHost::Dispatch(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::Key:
        pendingKeys_.push_back(event.keyword);
        break;
      case KeyEvent::Kind::Break:
        Stop();
        break;
      case KeyEvent::Kind::Suspend:
        Suspend();
        break;
    }
  }
}

void TerminalHost::TakeInput(bool ttyReady) {
  std::vector<KeyEvent> events;
  Nanoseconds now = Now();
  while (ttyReady && !HungUp() && pendingKeys_.size() + events.size() < PendingKeysLimit) {
    char buffer[InputChunk];
    ssize_t n = read(tty_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)), now, events);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    // The terminal has gone: end as on a hangup.
    HangUp();
    Stop();
  }
  decoder_.Expire(now, events);
  Dispatch(events);
}

void TerminalHost::Stop() {
  stopRequested_ = true;
  RequestBreak();
  inputArrived_ = true;
}

void TerminalHost::PoweredOn() {
  if (stopRequested_) RequestBreak();
  HandOverInput();
}

void TerminalHost::HandOverInput() {
  while (!pendingKeys_.empty() && PushKey(pendingKeys_.front())) {
    pendingKeys_.pop_front();
    inputArrived_ = true;
  }
}

void TerminalHost::TakeSignals() {
  while (int noted = TakeNotedSignal()) {
    switch (noted) {
      case SIGWINCH:
        if (CheckSize()) Present();
        break;
      case SIGTSTP:
        Suspend();
        break;
      case SIGCONT:
        Resume();
        break;
      default:  // SIGINT, SIGTERM, SIGHUP: as Ctrl-Break
        Stop();
        break;
    }
  }
}

void TerminalHost::GiveBack() {
  if (!raw_) return;
  writer_.FlushWithin(FinalFlushTimeout);
  writer_.Discard();
  writer_.Send(RestoreBytes());
  writer_.FlushWithin(FinalFlushTimeout);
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

Nanoseconds TerminalHost::NextScreenChange() const {
  if (nextChange_ == NoFrame || frameDropped_ || tooSmall_ || finishing_) return Forever;
  return FrameStart(nextChange_);
}

void TerminalHost::Present() {
  if (!open_ || !raw_ || tooSmall_ || HungUp()) return;
  writer_.Flush();
  if (writer_.Pending()) {
    // The terminal has not taken the last frame yet: this one is dropped, and a later one shows
    // the screen as it is then.
    frameDropped_ = true;
    return;
  }
  frameDropped_ = false;
  int64_t frame = FrameAt(Now());
  // The screen left behind at the end shows its blinking characters.
  ShownScreen screen = CaptureScreen(finishing_ ? SteadyFrame : frame);
  // The terminal blinks its own cursor.
  nextChange_ = screen.NextChange(CursorBlinker::Display);
  TerminalFrameOf(screen, frame_, palette_.Control() != PaletteControl::None);
  std::string bytes;
  palette_.Update(screen, bytes);
  encoder_.Encode(frame_, bytes);
  if (bellDue_) bytes += '\a';
  bellDue_ = false;
  framed_ = true;
  NoteShownCursor(std::clamp(CursorColumn(), 0, 79), std::clamp(CursorRow(), 0, TerminalRows - 1));
  if (!bytes.empty()) writer_.Send(bytes);
}

bool TerminalHost::WaitOnce(Nanoseconds deadline, int extra) {
  Nanoseconds wake = std::min({deadline, NextScreenChange(), decoder_.Deadline()});
  // A full keyboard buffer leaves the input where it is; a hangup still shows.
  short input = TakesInput() ? POLLIN : 0;
  pollfd fds[3] = {
      {NotedSignals(), POLLIN, 0}, {HungUp() ? -1 : tty_, input, 0}, {extra, POLLIN, 0}};
  if (writer_.Pending()) fds[1].events |= POLLOUT;
  Nanoseconds now = Now();
  timespec wait = Duration(std::max<Nanoseconds>(0, wake - now));
  int ready = ppoll(fds, 3, wake == Forever ? nullptr : &wait, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) TakeSignals();
  bool ttyReady = ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
  if (ttyReady && !TakesInput() && (fds[1].revents & (POLLHUP | POLLERR))) {
    HangUp();
    Stop();
  }
  TakeInput(ttyReady);
  if (ready > 0 && (fds[1].revents & POLLOUT)) writer_.Flush();
  if (frameDropped_ && !writer_.Pending()) Present();
  if (Now() >= NextScreenChange()) Present();
  return ready > 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR));
}

void TerminalHost::WaitForInputOr(int descriptor, Nanoseconds until) {
  inputArrived_ = false;
  bool readable = false;
  for (;;) {
    HandOverInput();
    if (readable || inputArrived_ || Now() >= until) return;
    readable = WaitOnce(until, descriptor);
  }
}

void TerminalHost::Poll() {
  HandOverInput();
  Nanoseconds now = Now();
  if (now - lastPoll_ < PollInterval) return;
  lastPoll_ = now;
  WaitOnce(now);
  HandOverInput();
}

void TerminalHost::Close() {
  if (!open_) return;
  finishing_ = true;
  if (!tooSmall_) {
    writer_.FlushWithin(FinalFlushTimeout);
    Present();
  }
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
  try {
    ProgramResult result = RunProgram(host, program);
    host.Close();
    return result.exitCode;
  } catch (const std::exception& error) {
    host.Close();
    std::fprintf(stderr, "The program stopped on an internal error: %s\n", error.what());
    return 1;
  }
}

}  // namespace pc
