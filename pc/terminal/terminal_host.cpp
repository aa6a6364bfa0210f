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
#include <exception>
#include <string>
#include <vector>

#include "../machine.h"
#include "colour.h"
#include "frame_encoder.h"
#include "key_decoder.h"
#include "screen_frame.h"
#include "startup_replies.h"
#include "terminfo.h"

namespace pc {

namespace {

// ---- Signals: the handlers only note the signal in a pipe that the poll loop reads -------------

constexpr int NotedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

int SignalPipe[2] = {-1, -1};

void NoteSignal(int signal) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(signal);
  ssize_t written = write(SignalPipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

// Prepared before they are needed, so that a crash can give the terminal back with write(2).
int FatalTerminal = -1;
termios FatalTermios;
char FatalBytes[128];
size_t FatalLength = 0;

void RestoreAndRaise(int signal) {
  if (FatalTerminal >= 0) {
    ssize_t written = write(FatalTerminal, FatalBytes, FatalLength);
    (void)written;
    tcsetattr(FatalTerminal, TCSANOW, &FatalTermios);
  }
  // The handler was reset on entry: this ends the process as the signal would have.
  raise(signal);
}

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

void AppendCursorPosition(std::string& out, int column, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

constexpr int BlinkFrames = 16;
constexpr Nanoseconds PollInterval = Milliseconds(1);
constexpr Nanoseconds StartupReplyTimeout = Milliseconds(300);
// How long the last frame and the restore may take to reach a slow terminal at the end.
constexpr Nanoseconds FinalFlushTimeout = Milliseconds(2000);
constexpr std::string_view DefaultCursorStyle = "\x1b[0 q";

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
  void Idle(Nanoseconds deadline, bool wakeOnInput) override;
  void Poll() override;
  void Present() override;
  void Bell() override { Send("\a"); }
  // A child inherits ignored signals: let it have SIGPIPE as usual.
  void ChildStarting() override { signal(SIGPIPE, SIG_DFL); }
  void ChildEnded() override { signal(SIGPIPE, SIG_IGN); }

 private:
  void EnterRawMode();
  void InstallSignalHandlers();
  void RemoveSignalHandlers();
  void AskCursorStyle();
  std::string RestoreBytes(int column, int row) const;
  void GiveBack();
  void Suspend();
  void Resume();
  bool CheckSize();
  void ShowSizeMessage();
  // Waits for input, signals or room for output until the deadline; handles what came.
  void WaitOnce(Nanoseconds deadline);
  void TakeInput(bool ttyReady);
  void TakeSignals();
  void Dispatch(const std::vector<KeyEvent>& events);
  // Ctrl-C, a signal or a lost terminal: the program is to end as on Ctrl-Break.
  void Stop();
  // Power-on empties the machine's keyboard, so what came before the program ran is handed over
  // when the machine first asks for input.
  void HandOverEarlyInput();
  void Send(std::string_view bytes);
  void Flush();
  void FlushWithin(Nanoseconds timeout);
  Nanoseconds NextBlinkChange() const;

  Nanoseconds start_;
  int tty_ = -1;
  bool open_ = false;
  bool hungUp_ = false;
  bool raw_ = false;
  termios saved_{};
  std::string savedCursorStyle_{DefaultCursorStyle};
  struct sigaction oldActions_[std::size(NotedSignals) + std::size(FatalSignals) + 1] = {};
  ColourDepth depth_ = ColourDepth::Ansi16;
  FrameEncoder encoder_{ColourDepth::Ansi16};
  KeyDecoder decoder_;
  TerminalFrame frame_;
  std::string output_;
  size_t outputSent_ = 0;
  bool frameDropped_ = false;
  bool blinks_ = false;
  int64_t blinkPhaseShown_ = 0;
  bool finishing_ = false;
  bool tooSmall_ = false;
  bool stopRequested_ = false;
  bool machineOn_ = false;
  std::vector<uint16_t> earlyKeys_;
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
  TerminfoFacts terminfo = ReadTerminfo();
  TerminalTraits traits{EnvironmentText("COLORTERM"), EnvironmentText("TERM"),
                        EnvironmentText("TERM_PROGRAM"), terminfo.rgb, terminfo.colours};
  depth_ = ChooseColourDepth(traits);
  encoder_ = FrameEncoder(depth_, terminfo.bce);
  decoder_ = KeyDecoder(std::move(terminfo.keys));
  InstallSignalHandlers();
  EnterRawMode();
  AskCursorStyle();
  std::string fatal = RestoreBytes(0, TerminalRows - 1) + "\r\n";
  FatalLength = std::min(fatal.size(), sizeof FatalBytes);
  std::memcpy(FatalBytes, fatal.data(), FatalLength);
  FatalTermios = saved_;
  FatalTerminal = tty_;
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

void TerminalHost::InstallSignalHandlers() {
  if (pipe2(SignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) SignalPipe[0] = SignalPipe[1] = -1;
  size_t slot = 0;
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = NoteSignal;
  action.sa_flags = SA_RESTART;
  for (int s : NotedSignals) sigaction(s, &action, &oldActions_[slot++]);
  action.sa_handler = RestoreAndRaise;
  action.sa_flags = SA_RESETHAND;
  for (int s : FatalSignals) sigaction(s, &action, &oldActions_[slot++]);
  action.sa_handler = SIG_IGN;
  action.sa_flags = 0;
  sigaction(SIGPIPE, &action, &oldActions_[slot]);
}

void TerminalHost::RemoveSignalHandlers() {
  size_t slot = 0;
  for (int s : NotedSignals) sigaction(s, &oldActions_[slot++], nullptr);
  for (int s : FatalSignals) sigaction(s, &oldActions_[slot++], nullptr);
  sigaction(SIGPIPE, &oldActions_[slot], nullptr);
  for (int& end : SignalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void TerminalHost::AskCursorStyle() {
  Send(StartupQuestions);
  std::string answers;
  Nanoseconds until = Now() + StartupReplyTimeout;
  StartupReplies replies;
  while (!replies.complete && !hungUp_ && Now() < until) {
    pollfd p{tty_, POLLIN, 0};
    timespec wait = Duration(until - Now());
    if (ppoll(&p, 1, &wait, nullptr) <= 0 || (p.revents & POLLIN) == 0) {
      if (p.revents & (POLLHUP | POLLERR)) hungUp_ = true;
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

std::string TerminalHost::RestoreBytes(int column, int row) const {
  std::string bytes = "\x1b[?2026l\x1b[0m" + savedCursorStyle_ + "\x1b[?25h";
  AppendCursorPosition(bytes, column, row);
  return bytes;
}

bool TerminalHost::CheckSize() {
  winsize size{};
  if (ioctl(tty_, TIOCGWINSZ, &size) != 0) return !tooSmall_;
  tooSmall_ = size.ws_col < TerminalColumns || size.ws_row < TerminalRows;
  encoder_.Invalidate();
  if (tooSmall_) ShowSizeMessage();
  return !tooSmall_;
}

void TerminalHost::ShowSizeMessage() {
  winsize size{};
  ioctl(tty_, TIOCGWINSZ, &size);
  std::string message = "\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  message += "This program needs a terminal of at least 80 columns and 25 rows; this one has " +
             std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row) +
             ". Make it larger, or press Ctrl-C to stop.";
  Send(message);
}

bool TerminalHost::WaitForSize() {
  while (!CheckSize()) {
    WaitOnce(Forever);
    if (stopRequested_ || hungUp_) return false;
  }
  return true;
}

void TerminalHost::Dispatch(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::Key:
        if (machineOn_) {
          PushKey(event.keyword);
        } else {
          earlyKeys_.push_back(event.keyword);
        }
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
  while (ttyReady && !hungUp_) {
    char buffer[1024];
    ssize_t n = read(tty_, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<size_t>(n)), now, events);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    // The terminal has gone: end as on a hangup.
    hungUp_ = true;
    Stop();
  }
  decoder_.Expire(now, events);
  Dispatch(events);
}

void TerminalHost::Stop() {
  stopRequested_ = true;
  if (machineOn_) RequestBreak();
}

void TerminalHost::HandOverEarlyInput() {
  if (machineOn_) return;
  machineOn_ = true;
  for (uint16_t keyword : earlyKeys_) PushKey(keyword);
  earlyKeys_.clear();
  if (stopRequested_) RequestBreak();
}

void TerminalHost::TakeSignals() {
  unsigned char noted[64];
  ssize_t n;
  while ((n = read(SignalPipe[0], noted, sizeof noted)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (noted[i]) {
        case SIGWINCH:
          if (CheckSize()) Present();
          break;
        case SIGTSTP:
          Suspend();
          break;
        case SIGCONT:
          Resume();
          break;
        default:  // SIGINT, SIGTERM, SIGHUP
          Stop();
          break;
      }
    }
  }
}

void TerminalHost::GiveBack() {
  if (!raw_) return;
  FlushWithin(FinalFlushTimeout);
  output_.clear();
  outputSent_ = 0;
  Send(RestoreBytes(CursorColumn(), CursorRow()));
  FlushWithin(FinalFlushTimeout);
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
  Send("\x1b[?25l");
  if (CheckSize()) Present();
}

void TerminalHost::Send(std::string_view bytes) {
  if (hungUp_) return;
  output_ += bytes;
  Flush();
}

void TerminalHost::Flush() {
  while (outputSent_ < output_.size() && !hungUp_) {
    ssize_t n = write(tty_, output_.data() + outputSent_, output_.size() - outputSent_);
    if (n > 0) {
      outputSent_ += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else {
      hungUp_ = true;
    }
  }
  output_.clear();
  outputSent_ = 0;
}

void TerminalHost::FlushWithin(Nanoseconds timeout) {
  Nanoseconds until = Now() + timeout;
  Flush();
  while (!output_.empty() && !hungUp_ && Now() < until) {
    pollfd p{tty_, POLLOUT, 0};
    timespec wait = Duration(until - Now());
    if (ppoll(&p, 1, &wait, nullptr) > 0 && (p.revents & (POLLHUP | POLLERR))) hungUp_ = true;
    Flush();
  }
}

Nanoseconds TerminalHost::NextBlinkChange() const {
  if (!blinks_ || tooSmall_) return Forever;
  return FrameStart((blinkPhaseShown_ + 1) * BlinkFrames);
}

void TerminalHost::Present() {
  if (!open_ || !raw_ || tooSmall_ || hungUp_) return;
  Flush();
  if (!output_.empty()) {
    // The terminal has not taken the last frame yet: this one is dropped, and a later one shows
    // the screen as it is then.
    frameDropped_ = true;
    return;
  }
  frameDropped_ = false;
  int64_t frame = FrameAt(Now());
  blinkPhaseShown_ = frame / BlinkFrames;
  // The screen left behind at the end shows its blinking characters.
  ShownScreen screen = CaptureScreen(finishing_ ? SteadyFrame : frame);
  blinks_ = screen.blinks;
  TerminalFrameOf(screen, frame_);
  std::string bytes;
  encoder_.Encode(frame_, bytes);
  if (!bytes.empty()) Send(bytes);
}

void TerminalHost::WaitOnce(Nanoseconds deadline) {
  Nanoseconds wake = std::min({deadline, NextBlinkChange(), decoder_.Deadline()});
  pollfd fds[2] = {{SignalPipe[0], POLLIN, 0}, {hungUp_ ? -1 : tty_, POLLIN, 0}};
  if (!output_.empty()) fds[1].events |= POLLOUT;
  Nanoseconds now = Now();
  timespec wait = Duration(std::max<Nanoseconds>(0, wake - now));
  int ready = ppoll(fds, 2, wake == Forever ? nullptr : &wait, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) TakeSignals();
  bool ttyReady = ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
  TakeInput(ttyReady);
  if (ready > 0 && (fds[1].revents & POLLOUT)) Flush();
  if (frameDropped_ && output_.empty()) Present();
  if (Now() >= NextBlinkChange()) Present();
}

void TerminalHost::Idle(Nanoseconds deadline, bool wakeOnInput) {
  HandOverEarlyInput();
  for (;;) {
    if (BreakRequested()) return;
    if (wakeOnInput && KeysWaiting() > 0) return;
    if (Now() >= deadline) return;
    WaitOnce(deadline);
  }
}

void TerminalHost::Poll() {
  HandOverEarlyInput();
  Nanoseconds now = Now();
  if (now - lastPoll_ < PollInterval) return;
  lastPoll_ = now;
  WaitOnce(now);
}

void TerminalHost::Close() {
  if (!open_) return;
  finishing_ = true;
  if (!tooSmall_) {
    FlushWithin(FinalFlushTimeout);
    Present();
  }
  GiveBack();
  FatalTerminal = -1;
  RemoveSignalHandlers();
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
