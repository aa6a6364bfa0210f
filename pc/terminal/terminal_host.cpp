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
#include "terminfo.h"

namespace pc {

namespace {

// ---- Signals: the handlers only note the signal in a pipe that the poll loop reads -------------

// SIGINT, SIGTERM and SIGHUP (Ctrl-C's signal, a polite kill, a lost terminal) end the program as
// Ctrl-Break does: through its exit steps, so that what it writes is complete, with "^C" and exit
// code 255. The job-control signals are noted too. Every other signal whose default action ends
// the process still ends it, as that signal, once the terminal is given back: after a fault or
// abort() the program cannot safely go on, SIGQUIT asks for a core file, and the rest are signals
// the program has no use for, whose sender expects to see the process die of them.
constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int JobSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int FatalSignals[] = {SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                SIGUSR1, SIGSEGV,   SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

int SignalPipe[2] = {-1, -1};

void NoteSignal(int signal) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(signal);
  ssize_t written = write(SignalPipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

// "ESC [ row ; column H" for 0-based column and row, without allocating: the fatal-signal handler
// writes it too. Returns the length.
size_t FormatCursorPosition(char* out, int column, int row) {
  size_t length = 0;
  auto number = [&](int value) {
    char digits[12];
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (count > 0) out[length++] = digits[--count];
  };
  out[length++] = '\x1b';
  out[length++] = '[';
  number(row + 1);
  out[length++] = ';';
  number(column + 1);
  out[length++] = 'H';
  return length;
}
constexpr size_t CursorPositionSize = 32;

// Prepared before they are needed, so that a fatal signal can give the terminal back with
// write(2): the restore bytes without the cursor, and the emulated cursor of the last frame shown
// (row -1 while the terminal shows no frame of the machine's).
int FatalTerminal = -1;
termios FatalTermios;
char FatalBytes[128];
size_t FatalLength = 0;
volatile sig_atomic_t FatalColumn = 0;
volatile sig_atomic_t FatalRow = -1;

void RestoreAndRaise(int signal) {
  if (FatalTerminal >= 0) {
    char end[CursorPositionSize + 2];
    size_t length = FatalRow >= 0 ? FormatCursorPosition(end, FatalColumn, FatalRow) : 0;
    end[length++] = '\r';
    end[length++] = '\n';
    ssize_t written = write(FatalTerminal, FatalBytes, FatalLength);
    written = write(FatalTerminal, end, length);
    (void)written;
    tcsetattr(FatalTerminal, TCSANOW, &FatalTermios);
  }
  // The handler was reset on entry and the signal is blocked until it returns: the process then
  // ends as the signal would have ended it.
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

constexpr int BlinkFrames = 16;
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
  void Idle(Nanoseconds deadline, bool wakeOnInput) override;
  void Poll() override;
  void IdleOn(int descriptor, Nanoseconds deadline) override;
  void Present() override;
  // The bell rings with the next frame, once however often it was asked for since the last.
  void Bell() override { bellDue_ = true; }
  // A child inherits ignored signals: let it have SIGPIPE as usual.
  void ChildStarting() override { signal(SIGPIPE, SIG_DFL); }
  void ChildEnded() override { signal(SIGPIPE, SIG_IGN); }

 private:
  void EnterRawMode();
  void InstallSignalHandlers();
  void Catch(int signal, void (*handler)(int), int flags, bool keepIgnored);
  void RemoveSignalHandlers();
  void PrepareFatalRestore();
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
  // deadline; handles what came.
  void WaitOnce(Nanoseconds deadline, int extra = -1);
  // Room for more input: decoded keys waiting for the keyboard buffer are few enough.
  bool TakesInput() const { return pendingKeys_.size() < PendingKeysLimit; }
  void TakeInput(bool ttyReady);
  void TakeSignals();
  void Dispatch(const std::vector<KeyEvent>& events);
  // Ctrl-C, a signal or a lost terminal: the program is to end as on Ctrl-Break.
  void Stop();
  // Power-on empties the machine's keyboard, so what came before the program ran is handed over
  // when the machine first asks for input.
  void MachineAsks();
  // Moves waiting keys into the keyboard buffer as far as there is room.
  void HandOverInput();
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
  struct sigaction oldActions_[NSIG] = {};
  bool caught_[NSIG] = {};
  ColourDepth depth_ = ColourDepth::Ansi16;
  FrameEncoder encoder_{ColourDepth::Ansi16};
  PaletteSender palette_;
  KeyDecoder decoder_;
  TerminalFrame frame_;
  std::string output_;
  size_t outputSent_ = 0;
  bool frameDropped_ = false;
  bool blinks_ = false;
  int64_t blinkPhaseShown_ = 0;
  bool finishing_ = false;
  bool framed_ = false;  // the terminal shows a frame of the machine's screen
  bool bellDue_ = false;
  bool tooSmall_ = false;
  bool stopRequested_ = false;
  bool machineOn_ = false;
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
  TerminfoFacts terminfo = ReadTerminfo();
  TerminalTraits traits{EnvironmentText("COLORTERM"), EnvironmentText("TERM"),
                        EnvironmentText("TERM_PROGRAM"), terminfo.rgb, terminfo.colours};
  depth_ = ChooseColourDepth(traits);
  // In 16 colours the terminal's palette shows the screen's colours, where it takes that.
  if (depth_ == ColourDepth::Ansi16) palette_ = PaletteSender(PaletteControlFor(traits.term));
  encoder_ = FrameEncoder({depth_, terminfo.bce, palette_.Control() != PaletteControl::None});
  decoder_ = KeyDecoder(std::move(terminfo.keys));
  FatalTermios = saved_;
  PrepareFatalRestore();
  FatalTerminal = tty_;
  InstallSignalHandlers();
  EnterRawMode();
  AskCursorStyle();
  PrepareFatalRestore();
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
  for (int s : BreakSignals) Catch(s, NoteSignal, SA_RESTART, true);
  for (int s : JobSignals) Catch(s, NoteSignal, SA_RESTART, false);
  for (int s : FatalSignals) Catch(s, RestoreAndRaise, SA_RESETHAND, true);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Catch(s, RestoreAndRaise, SA_RESETHAND, true);
  Catch(SIGPIPE, SIG_IGN, 0, false);
}

void TerminalHost::Catch(int signal, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  struct sigaction old;
  // A signal ignored by whoever started the program (nohup, a shell's background job) stays so.
  if (sigaction(signal, nullptr, &old) != 0 || (keepIgnored && old.sa_handler == SIG_IGN)) return;
  caught_[signal] = sigaction(signal, &action, &oldActions_[signal]) == 0;
}

void TerminalHost::RemoveSignalHandlers() {
  for (int s = 1; s < NSIG; ++s) {
    if (caught_[s]) sigaction(s, &oldActions_[s], nullptr);
    caught_[s] = false;
  }
  for (int& end : SignalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

// The signals are held off while the bytes change, so that a handler never writes half of them.
void TerminalHost::PrepareFatalRestore() {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  // CAN first: it ends any escape sequence a frame cut short has left open.
  std::string bytes = "\x18\x1b[?2026l\x1b[0m" + savedCursorStyle_ + "\x1b[?25h" +
                      std::string(palette_.ResetBytes());
  FatalLength = std::min(bytes.size(), sizeof FatalBytes);
  std::memcpy(FatalBytes, bytes.data(), FatalLength);
  sigprocmask(SIG_SETMASK, &before, nullptr);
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
  FatalRow = -1;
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
  HandOverInput();
}

void TerminalHost::TakeInput(bool ttyReady) {
  std::vector<KeyEvent> events;
  Nanoseconds now = Now();
  while (ttyReady && !hungUp_ && pendingKeys_.size() + events.size() < PendingKeysLimit) {
    char buffer[InputChunk];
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

void TerminalHost::MachineAsks() {
  if (!machineOn_) {
    machineOn_ = true;
    if (stopRequested_) RequestBreak();
  }
  HandOverInput();
}

void TerminalHost::HandOverInput() {
  if (!machineOn_) return;
  while (!pendingKeys_.empty() && PushKey(pendingKeys_.front())) pendingKeys_.pop_front();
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
  Send(RestoreBytes());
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
  TerminalFrameOf(screen, frame_, palette_.Control() != PaletteControl::None);
  std::string bytes;
  palette_.Update(screen, bytes);
  encoder_.Encode(frame_, bytes);
  if (bellDue_) bytes += '\a';
  bellDue_ = false;
  framed_ = true;
  FatalColumn = std::clamp(CursorColumn(), 0, 79);
  FatalRow = std::clamp(CursorRow(), 0, TerminalRows - 1);
  if (!bytes.empty()) Send(bytes);
}

void TerminalHost::WaitOnce(Nanoseconds deadline, int extra) {
  Nanoseconds wake = std::min({deadline, NextBlinkChange(), decoder_.Deadline()});
  // A full keyboard buffer leaves the input where it is; a hangup still shows.
  short input = TakesInput() ? POLLIN : 0;
  pollfd fds[3] = {{SignalPipe[0], POLLIN, 0}, {hungUp_ ? -1 : tty_, input, 0}, {extra, POLLIN, 0}};
  if (!output_.empty()) fds[1].events |= POLLOUT;
  Nanoseconds now = Now();
  timespec wait = Duration(std::max<Nanoseconds>(0, wake - now));
  int ready = ppoll(fds, 3, wake == Forever ? nullptr : &wait, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) TakeSignals();
  bool ttyReady = ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
  if (ttyReady && !TakesInput() && (fds[1].revents & (POLLHUP | POLLERR))) {
    hungUp_ = true;
    Stop();
  }
  TakeInput(ttyReady);
  if (ready > 0 && (fds[1].revents & POLLOUT)) Flush();
  if (frameDropped_ && output_.empty()) Present();
  if (Now() >= NextBlinkChange()) Present();
}

void TerminalHost::Idle(Nanoseconds deadline, bool wakeOnInput) {
  MachineAsks();
  for (;;) {
    if (BreakRequested()) return;
    if (wakeOnInput && KeysWaiting() > 0) return;
    if (Now() >= deadline) return;
    WaitOnce(deadline);
  }
}

void TerminalHost::IdleOn(int descriptor, Nanoseconds deadline) {
  MachineAsks();
  if (BreakRequested() || Now() >= deadline) return;
  WaitOnce(deadline, descriptor);
}

void TerminalHost::Poll() {
  MachineAsks();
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
