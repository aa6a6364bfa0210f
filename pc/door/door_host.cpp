#include "door_host.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <exception>
#include <string_view>
#include <vector>

#include "../machine.h"
#include "../screen_capture.h"
#include "../terminal/frame_encoder.h"
#include "../terminal/key_decoder.h"
#include "../terminal/palette_sequences.h"
#include "../terminal/screen_frame.h"
#include "wire_input.h"

namespace pc {

std::optional<DropFile> DoorDropFile;

namespace {

// The caller's hangup as the board passes it on, a polite kill and Ctrl-C at the sysop's console
// end the program as Ctrl-Break does, through its exit steps.
constexpr int BreakSignals[] = {SIGHUP, SIGTERM, SIGINT};
int SignalPipe[2] = {-1, -1};

void NoteSignal(int signal) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(signal);
  ssize_t written = write(SignalPipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

Nanoseconds MonotonicNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

timespec Duration(Nanoseconds ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

constexpr Nanoseconds PollInterval = Milliseconds(1);
// How long the last frame and the goodbye may take to reach a slow caller.
constexpr Nanoseconds FinalFlushTimeout = Milliseconds(2000);
constexpr size_t InputChunk = 1024;
constexpr size_t PendingKeysLimit = 1024;

// The caller's terminal made ready: reset colours, bright backgrounds through iCE colour where it
// has that mode (SyncTERM's CSI ? 33 h; a terminal without it shows them blinking), no automatic
// wrap (the last cell of the screen would scroll it), no cursor until a frame shows one.
constexpr std::string_view Greeting = "\x1b[0m\x1b[?33h\x1b[?7l\x1b[?25l";
// And given back to the board as a terminal starts: its own palette, modes and colours.
constexpr std::string_view Goodbye = "\x1b[0m\x1b[?33l\x1b[?7h\x1b[?25h";

class DoorHost : public Host {
 public:
  explicit DoorHost(Nanoseconds timeAllowed) : start_(MonotonicNow()), timeUp_(timeAllowed) {}
  ~DoorHost() override { Close(); }

  void Open();
  // Leaves the last frame with the caller and gives the terminal back; safe to repeat.
  void Close();

  Nanoseconds Now() override { return MonotonicNow() - start_; }
  void Idle(Nanoseconds deadline, bool wakeOnInput) override;
  void Poll() override;
  void IdleOn(int descriptor, Nanoseconds deadline) override;
  void Present() override;
  void Bell() override { bellDue_ = true; }
  void ChildStarting() override { signal(SIGPIPE, SIG_DFL); }
  void ChildEnded() override { signal(SIGPIPE, SIG_IGN); }

 private:
  // Waits for input, a signal, room for output or the extra descriptor until the deadline, and
  // handles what came: the one wait of the host.
  void WaitOnce(Nanoseconds deadline, int extra = -1);
  bool TakesInput() const { return pendingKeys_.size() < PendingKeysLimit; }
  void TakeInput(bool ready);
  void TakeSignals();
  // A hangup, Ctrl-C, a signal or the end of the caller's time: the program ends as on Ctrl-Break.
  void Stop();
  void LoseCaller();
  void MachineAsks();
  void HandOverInput();
  void Send(std::string_view bytes);
  void Flush();
  void FlushWithin(Nanoseconds timeout);
  Nanoseconds NextBlinkChange() const;

  Nanoseconds start_;
  Nanoseconds timeUp_;  // Forever without a limit
  bool open_ = false;
  bool hungUp_ = false;
  int inputFlags_ = -1;
  int outputFlags_ = -1;
  struct sigaction oldActions_[NSIG] = {};
  struct sigaction oldPipeAction_ = {};
  FrameEncoder encoder_{FrameForm{ColourDepth::Ansi16, true, true, true}};
  PaletteSender palette_{PaletteControl::Osc4};
  WireInput wire_;
  KeyDecoder decoder_;
  TerminalFrame frame_;
  std::string output_;
  size_t outputSent_ = 0;
  bool frameDropped_ = false;
  bool blinks_ = false;
  int64_t blinkPhaseShown_ = 0;
  bool finishing_ = false;
  bool bellDue_ = false;
  bool stopRequested_ = false;
  bool machineOn_ = false;
  std::deque<uint16_t> pendingKeys_;
  Nanoseconds lastPoll_ = -PollInterval;
};

// Both ends are non-blocking while the door runs, and as they were after it: the board may share
// them.
int MakeNonBlocking(int descriptor) {
  int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

void DoorHost::Open() {
  open_ = true;
  if (pipe2(SignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) SignalPipe[0] = SignalPipe[1] = -1;
  for (int s : BreakSignals) {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = NoteSignal;
    action.sa_flags = SA_RESTART;
    sigaction(s, &action, &oldActions_[s]);
  }
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &oldPipeAction_);
  inputFlags_ = MakeNonBlocking(STDIN_FILENO);
  outputFlags_ = MakeNonBlocking(STDOUT_FILENO);
  Send(Greeting);
}

void DoorHost::Stop() {
  stopRequested_ = true;
  if (machineOn_) RequestBreak();
}

void DoorHost::LoseCaller() {
  hungUp_ = true;
  output_.clear();
  outputSent_ = 0;
  Stop();
}

void DoorHost::MachineAsks() {
  if (!machineOn_) {
    machineOn_ = true;
    if (stopRequested_) RequestBreak();
  }
  HandOverInput();
}

void DoorHost::HandOverInput() {
  if (!machineOn_) return;
  while (!pendingKeys_.empty() && PushKey(pendingKeys_.front())) pendingKeys_.pop_front();
}

void DoorHost::TakeInput(bool ready) {
  std::vector<KeyEvent> events;
  Nanoseconds now = Now();
  while (ready && !hungUp_ && pendingKeys_.size() + events.size() < PendingKeysLimit) {
    char buffer[InputChunk];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      std::string keys;
      wire_.Filter(std::string_view(buffer, static_cast<size_t>(n)), keys);
      decoder_.Feed(keys, now, events);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    LoseCaller();
  }
  decoder_.Expire(now, events);
  for (const KeyEvent& event : events) {
    // Ctrl-Z suspends nothing here: there is no shell on the caller's side.
    if (event.kind == KeyEvent::Kind::Key) pendingKeys_.push_back(event.keyword);
    if (event.kind == KeyEvent::Kind::Break) Stop();
  }
  HandOverInput();
}

void DoorHost::TakeSignals() {
  unsigned char noted[64];
  while (read(SignalPipe[0], noted, sizeof noted) > 0) Stop();
}

void DoorHost::Send(std::string_view bytes) {
  if (hungUp_) return;
  output_ += bytes;
  Flush();
}

void DoorHost::Flush() {
  while (outputSent_ < output_.size() && !hungUp_) {
    ssize_t n = write(STDOUT_FILENO, output_.data() + outputSent_, output_.size() - outputSent_);
    if (n > 0) {
      outputSent_ += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else {
      LoseCaller();
    }
  }
  output_.clear();
  outputSent_ = 0;
}

void DoorHost::FlushWithin(Nanoseconds timeout) {
  Nanoseconds until = Now() + timeout;
  Flush();
  while (!output_.empty() && !hungUp_ && Now() < until) {
    pollfd p{STDOUT_FILENO, POLLOUT, 0};
    timespec wait = Duration(until - Now());
    if (ppoll(&p, 1, &wait, nullptr) > 0 && (p.revents & (POLLHUP | POLLERR))) LoseCaller();
    Flush();
  }
}

Nanoseconds DoorHost::NextBlinkChange() const {
  if (!blinks_) return Forever;
  return FrameStart((blinkPhaseShown_ + 1) * BlinkPhaseFrames);
}

void DoorHost::Present() {
  if (!open_ || hungUp_) return;
  Flush();
  if (!output_.empty()) {
    // The caller has not taken the last frame yet: this one is dropped, and a later one shows
    // the screen as it is then.
    frameDropped_ = true;
    return;
  }
  frameDropped_ = false;
  int64_t frame = FrameAt(Now());
  blinkPhaseShown_ = frame / BlinkPhaseFrames;
  ShownScreen screen = CaptureScreen(finishing_ ? SteadyFrame : frame);
  blinks_ = screen.blinks;
  TerminalFrameOf(screen, frame_, true);
  std::string bytes;
  palette_.Update(screen, bytes);
  encoder_.Encode(frame_, bytes);
  if (bellDue_) bytes += '\a';
  bellDue_ = false;
  if (!bytes.empty()) Send(bytes);
}

void DoorHost::WaitOnce(Nanoseconds deadline, int extra) {
  Nanoseconds wake = std::min({deadline, NextBlinkChange(), decoder_.Deadline(), timeUp_});
  short input = TakesInput() ? POLLIN : 0;
  short output = output_.empty() ? 0 : POLLOUT;
  pollfd fds[4] = {{SignalPipe[0], POLLIN, 0},
                   {hungUp_ ? -1 : STDIN_FILENO, input, 0},
                   {hungUp_ ? -1 : STDOUT_FILENO, output, 0},
                   {extra, POLLIN, 0}};
  timespec wait = Duration(std::max<Nanoseconds>(0, wake - Now()));
  int ready = ppoll(fds, 4, wake == Forever ? nullptr : &wait, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) TakeSignals();
  bool inputReady = ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
  // Input not asked for shows only as a hangup.
  if (inputReady && !TakesInput()) LoseCaller();
  TakeInput(inputReady);
  if (ready > 0 && (fds[2].revents & (POLLHUP | POLLERR))) LoseCaller();
  if (ready > 0 && (fds[2].revents & POLLOUT)) Flush();
  if (!stopRequested_ && Now() >= timeUp_) Stop();
  if (frameDropped_ && output_.empty()) Present();
  if (Now() >= NextBlinkChange()) Present();
}

void DoorHost::Idle(Nanoseconds deadline, bool wakeOnInput) {
  MachineAsks();
  for (;;) {
    if (BreakRequested()) return;
    if (wakeOnInput && KeysWaiting() > 0) return;
    if (Now() >= deadline) return;
    WaitOnce(deadline);
  }
}

void DoorHost::IdleOn(int descriptor, Nanoseconds deadline) {
  MachineAsks();
  if (BreakRequested() || Now() >= deadline) return;
  WaitOnce(deadline, descriptor);
}

void DoorHost::Poll() {
  MachineAsks();
  Nanoseconds now = Now();
  if (now - lastPoll_ < PollInterval) return;
  lastPoll_ = now;
  WaitOnce(now);
}

void DoorHost::Close() {
  if (!open_) return;
  finishing_ = true;
  FlushWithin(FinalFlushTimeout);
  Present();
  FlushWithin(FinalFlushTimeout);
  output_.clear();
  outputSent_ = 0;
  // The board's next screen starts on a new line below the program's cursor, as under DOS.
  std::string goodbye;
  palette_.Reset(goodbye);
  goodbye += Goodbye;
  goodbye += "\x1b[" + std::to_string(std::clamp(CursorRow(), 0, TerminalRows - 1) + 1) + ";" +
             std::to_string(std::clamp(CursorColumn(), 0, TerminalColumns - 1) + 1) + "H\r\n";
  Send(goodbye);
  FlushWithin(FinalFlushTimeout);
  if (inputFlags_ >= 0) fcntl(STDIN_FILENO, F_SETFL, inputFlags_);
  if (outputFlags_ >= 0) fcntl(STDOUT_FILENO, F_SETFL, outputFlags_);
  for (int s : BreakSignals) sigaction(s, &oldActions_[s], nullptr);
  sigaction(SIGPIPE, &oldPipeAction_, nullptr);
  for (int& end : SignalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
  open_ = false;
}

// Said to the caller, in plain text, when the door cannot start for them.
void TellCaller(std::string_view text) {
  std::string line = std::string(text) + "\r\n";
  ssize_t written = write(STDOUT_FILENO, line.data(), line.size());
  (void)written;
}

}  // namespace

int RunAsDoor(void (*program)(), const std::optional<std::string>& dropFilePath) {
  Nanoseconds timeAllowed = Forever;
  if (dropFilePath) {
    DropFile file;
    std::string problem;
    if (!LoadDropFile(*dropFilePath, file, problem)) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      TellCaller(
          "This door cannot start: the board gave it a bad drop file. Please tell the sysop.");
      return 1;
    }
    if (file.emulation == AsciiEmulation) {
      std::fprintf(stderr, "The caller's terminal has no ANSI (emulation 0 in the drop file).\n");
      TellCaller("This door draws its screens in ANSI: turn ANSI on and come back.");
      return 1;
    }
    timeAllowed = file.minutesLeft * Milliseconds(60'000);
    DoorDropFile = std::move(file);
  }
  DoorHost host(timeAllowed);
  host.Open();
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
