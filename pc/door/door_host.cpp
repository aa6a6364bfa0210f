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

#include "../door_caller.h"
#include "../machine.h"
#include "../screen_capture.h"
#include "../terminal/frame_encoder.h"
#include "../terminal/key_decoder.h"
#include "../terminal/palette_sequences.h"
#include "../terminal/screen_frame.h"
#include "../terminal/terminal_signals.h"
#include "../terminal/tty_writer.h"
#include "wire_input.h"

namespace pc {

std::optional<DropFile> DoorDropFile;

namespace {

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
  void WaitForInput(Nanoseconds until) override { WaitForInputOr(-1, until); }
  void WaitForInputOr(int descriptor, Nanoseconds until) override;
  void Poll() override;
  void Present() override;
  void Bell() override { bellDue_ = true; }
  // A child inherits ignored signals: let it have SIGPIPE as usual.
  void ChildStarting() override { signal(SIGPIPE, SIG_DFL); }
  void ChildEnded() override { signal(SIGPIPE, SIG_IGN); }
  // What came before is handed over now, a break too.
  void PoweredOn() override;

 private:
  // Waits for input, a signal, room for output or the extra descriptor to be readable until the
  // deadline, and handles what came: the one wait of the host. True when the extra descriptor is
  // readable.
  bool WaitOnce(Nanoseconds deadline, int extra = -1);
  bool HungUp() const { return writer_.Lost(); }
  bool TakesInput() const { return pendingKeys_.size() < PendingKeysLimit; }
  void TakeInput(bool ready);
  void TakeSignals();
  // A hangup, Ctrl-C, a signal or the end of the caller's time: the program ends as on Ctrl-Break.
  void Stop();
  void LoseCaller();
  // Moves waiting keys into the keyboard buffer as far as there is room; only the machine's own
  // calls do, since power-on empties the keyboard.
  void HandOverInput();
  // The next moment the screen shows otherwise by itself; Forever while nothing changes or while
  // a dropped frame waits for the caller to take the last one.
  Nanoseconds NextScreenChange() const;

  Nanoseconds start_;
  Nanoseconds timeUp_;  // Forever without a limit
  bool open_ = false;
  int inputFlags_ = -1;
  int outputFlags_ = -1;
  FrameEncoder encoder_{FrameForm{ColourDepth::Ansi16, true, true, true}};
  PaletteSender palette_{PaletteControl::Osc4};
  WireInput wire_;
  KeyDecoder decoder_;
  TerminalFrame frame_;
  TtyWriter writer_{STDOUT_FILENO};
  bool frameDropped_ = false;
  // The frame after the one shown in which the screen may show otherwise by itself.
  int64_t nextChange_ = NoFrame;
  bool finishing_ = false;
  bool bellDue_ = false;
  bool stopRequested_ = false;
  // A key word or a break has been pushed into the machine since the wait began.
  bool inputArrived_ = false;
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
  // The caller's hangup as the board passes it on, a polite kill and Ctrl-C at the sysop's console
  // end the program as Ctrl-Break does; a signal that ends the process gives the caller's terminal
  // its palette and modes back first (CAN ends an escape sequence a frame cut short).
  CatchSignals();
  PrepareFatalRestore(STDOUT_FILENO, nullptr,
                      "\x18" + std::string(palette_.ResetBytes()) + std::string(Goodbye));
  inputFlags_ = MakeNonBlocking(STDIN_FILENO);
  outputFlags_ = MakeNonBlocking(STDOUT_FILENO);
  writer_.Send(Greeting);
}

void DoorHost::Stop() {
  stopRequested_ = true;
  RequestBreak();
  inputArrived_ = true;
}

void DoorHost::LoseCaller() {
  writer_.Lose();
  writer_.Discard();
  Stop();
}

void DoorHost::PoweredOn() {
  if (stopRequested_) RequestBreak();
  HandOverInput();
}

void DoorHost::HandOverInput() {
  while (!pendingKeys_.empty() && PushKey(pendingKeys_.front())) {
    pendingKeys_.pop_front();
    inputArrived_ = true;
  }
}

void DoorHost::TakeInput(bool ready) {
  std::vector<KeyEvent> events;
  Nanoseconds now = Now();
  while (ready && !HungUp() && pendingKeys_.size() + events.size() < PendingKeysLimit) {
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
}

// The job-control signals mean nothing to a door: no shell of the caller's can stop or resize it.
void DoorHost::TakeSignals() {
  while (int noted = TakeNotedSignal()) {
    if (noted == SIGINT || noted == SIGTERM || noted == SIGHUP) Stop();
  }
}

Nanoseconds DoorHost::NextScreenChange() const {
  if (nextChange_ == NoFrame || frameDropped_ || finishing_) return Forever;
  return FrameStart(nextChange_);
}

void DoorHost::Present() {
  if (!open_ || HungUp()) return;
  writer_.Flush();
  if (writer_.Pending()) {
    // The caller has not taken the last frame yet: this one is dropped, and a later one shows
    // the screen as it is then.
    frameDropped_ = true;
    return;
  }
  frameDropped_ = false;
  int64_t frame = FrameAt(Now());
  // The screen left behind at the end shows its blinking characters.
  ShownScreen screen = CaptureScreen(finishing_ ? SteadyFrame : frame);
  // The caller's terminal blinks its own cursor.
  nextChange_ = screen.NextChange(CursorBlinker::Display);
  TerminalFrameOf(screen, frame_, true);
  std::string bytes;
  palette_.Update(screen, bytes);
  encoder_.Encode(frame_, bytes);
  if (bellDue_) bytes += '\a';
  bellDue_ = false;
  NoteShownCursor(std::clamp(CursorColumn(), 0, TerminalColumns - 1),
                  std::clamp(CursorRow(), 0, TerminalRows - 1));
  if (!bytes.empty()) writer_.Send(bytes);
}

bool DoorHost::WaitOnce(Nanoseconds deadline, int extra) {
  Nanoseconds wake = std::min({deadline, NextScreenChange(), decoder_.Deadline(), timeUp_});
  // A full keyboard buffer leaves the input where it is; a hangup still shows.
  short input = TakesInput() ? POLLIN : 0;
  short output = writer_.Pending() ? POLLOUT : 0;
  pollfd fds[4] = {{NotedSignals(), POLLIN, 0},
                   {HungUp() ? -1 : STDIN_FILENO, input, 0},
                   {HungUp() ? -1 : STDOUT_FILENO, output, 0},
                   {extra, POLLIN, 0}};
  timespec wait = Duration(std::max<Nanoseconds>(0, wake - Now()));
  int ready = ppoll(fds, 4, wake == Forever ? nullptr : &wait, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) TakeSignals();
  bool inputReady = ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
  // Input not asked for shows only as a hangup.
  if (inputReady && !TakesInput()) LoseCaller();
  TakeInput(inputReady);
  if (ready > 0 && (fds[2].revents & (POLLHUP | POLLERR))) LoseCaller();
  if (ready > 0 && (fds[2].revents & POLLOUT)) writer_.Flush();
  if (writer_.Lost() && !stopRequested_) Stop();
  if (!stopRequested_ && Now() >= timeUp_) Stop();
  if (frameDropped_ && !writer_.Pending()) Present();
  if (Now() >= NextScreenChange()) Present();
  return ready > 0 && (fds[3].revents & (POLLIN | POLLHUP | POLLERR));
}

void DoorHost::WaitForInputOr(int descriptor, Nanoseconds until) {
  inputArrived_ = false;
  bool readable = false;
  for (;;) {
    HandOverInput();
    if (readable || inputArrived_ || Now() >= until) return;
    readable = WaitOnce(until, descriptor);
  }
}

void DoorHost::Poll() {
  HandOverInput();
  Nanoseconds now = Now();
  if (now - lastPoll_ < PollInterval) return;
  lastPoll_ = now;
  WaitOnce(now);
  HandOverInput();
}

void DoorHost::Close() {
  if (!open_) return;
  finishing_ = true;
  writer_.FlushWithin(FinalFlushTimeout);
  Present();
  writer_.FlushWithin(FinalFlushTimeout);
  writer_.Discard();
  // The board's next screen starts on a new line below the program's cursor, as under DOS.
  std::string goodbye;
  palette_.Reset(goodbye);
  goodbye += Goodbye;
  char position[CursorPositionSize];
  goodbye.append(position,
                 FormatCursorPosition(position, std::clamp(CursorColumn(), 0, TerminalColumns - 1),
                                      std::clamp(CursorRow(), 0, TerminalRows - 1)));
  goodbye += "\r\n";
  writer_.Send(goodbye);
  writer_.FlushWithin(FinalFlushTimeout);
  ForgetFatalRestore();
  ReleaseSignals();
  if (inputFlags_ >= 0) fcntl(STDIN_FILENO, F_SETFL, inputFlags_);
  if (outputFlags_ >= 0) fcntl(STDOUT_FILENO, F_SETFL, outputFlags_);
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
    DoorNode = file.node;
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
