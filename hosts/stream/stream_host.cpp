#include "stream_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>

#include "../../pc/machine.h"
#include "../../pc/program.h"
#include "terminal_signals.h"

namespace pc {

namespace {

Nanoseconds MonotonicNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

constexpr Nanoseconds PollInterval = Milliseconds(1);
// How long the last frame and the bytes that give the other end back may take to reach a slow
// reader at the end.
constexpr Nanoseconds FinalFlushTimeout = Milliseconds(2000);
// Input is read in chunks.
constexpr size_t InputChunk = 1024;

}  // namespace

StreamHost::StreamHost(FrameEncoder encoder, PaletteSender palette, size_t readAhead)
    : readAhead_(readAhead),
      encoder_(std::move(encoder)),
      palette_(palette),
      start_(MonotonicNow()),
      lastPoll_(-PollInterval) {}

Nanoseconds StreamHost::Now() { return MonotonicNow() - start_; }

timespec StreamHost::Duration(Nanoseconds ns) {
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

void StreamHost::Connect(int input, int output) {
  input_ = input;
  output_ = output;
  writer_ = TtyWriter(output);
}

// The keys read ahead are dropped with the keyboard's (RequestBreak), and none are taken after.
void StreamHost::Stop() {
  stopRequested_ = true;
  pendingKeys_.clear();
  RequestBreak();
  inputArrived_ = true;
}

void StreamHost::LoseStream() {
  writer_.Lose();
  writer_.Discard();
  Stop();
}

void StreamHost::PoweredOn() {
  if (stopRequested_) RequestBreak();
  HandOverInput();
}

void StreamHost::HandOverInput() {
  while (!pendingKeys_.empty() && PushKey(pendingKeys_.front())) {
    pendingKeys_.pop_front();
    inputArrived_ = true;
  }
}

bool StreamHost::TakesInput() const { return pendingKeys_.size() < readAhead_; }

void StreamHost::Dispatch(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::Key:
        if (!stopRequested_) pendingKeys_.push_back(event.keyword);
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

void StreamHost::TakeInput(bool ready) {
  std::vector<KeyEvent> events;
  Nanoseconds now = Now();
  // Each chunk's keys are queued before the next is read: a break among them drops what came
  // before it at once.
  while (ready && !HungUp() && TakesInput()) {
    char buffer[InputChunk];
    ssize_t n = read(input_, buffer, sizeof buffer);
    if (n > 0) {
      events.clear();
      Decode(std::string_view(buffer, static_cast<size_t>(n)), now, events);
      Dispatch(events);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
    LoseStream();
  }
  events.clear();
  decoder_.Expire(now, events);
  Dispatch(events);
}

void StreamHost::TakeSignals() {
  while (int noted = TakeNotedSignal()) TakeSignal(noted);
}

Nanoseconds StreamHost::NextScreenChange() const {
  if (nextChange_ == NoFrame || frameDropped_ || Hidden() || finishing_) return Forever;
  return FrameStart(nextChange_);
}

void StreamHost::Present() {
  if (!open_ || Hidden() || HungUp()) return;
  writer_.Flush();
  if (writer_.Pending()) {
    // The other end has not taken the last frame yet: this one is dropped, and a later one shows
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
  NoteShownCursor(std::clamp(CursorColumn(), 0, TerminalColumns - 1),
                  std::clamp(CursorRow(), 0, TerminalRows - 1));
  if (!bytes.empty()) writer_.Send(bytes);
}

bool StreamHost::WaitOnce(Nanoseconds deadline, int extra) {
  Nanoseconds wake =
      std::min({deadline, NextScreenChange(), decoder_.Deadline(), timeUp_, NextOwnMoment()});
  // A full keyboard buffer leaves the input where it is; a hangup still shows.
  short input = TakesInput() ? POLLIN : 0;
  short output = writer_.Pending() ? POLLOUT : 0;
  // One descriptor both ways (a terminal) is polled once.
  bool oneDescriptor = input_ == output_;
  pollfd fds[4] = {{NotedSignals(), POLLIN, 0},
                   {HungUp() ? -1 : input_, oneDescriptor ? short(input | output) : input, 0},
                   {HungUp() || oneDescriptor ? -1 : output_, output, 0},
                   {extra, POLLIN, 0}};
  timespec wait = Duration(std::max<Nanoseconds>(0, wake - Now()));
  int ready = ppoll(fds, 4, wake == Forever ? nullptr : &wait, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) TakeSignals();
  bool inputReady = ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
  // Input not asked for shows only as a hangup.
  if (inputReady && !TakesInput()) LoseStream();
  TakeInput(inputReady);
  if (ready > 0 && (fds[2].revents & (POLLHUP | POLLERR))) LoseStream();
  if (ready > 0 && ((fds[1].revents | fds[2].revents) & POLLOUT)) writer_.Flush();
  Waited();
  if (!stopRequested_ && Now() >= timeUp_) Stop();
  if (frameDropped_ && !writer_.Pending()) Present();
  if (Now() >= NextScreenChange()) Present();
  return ready > 0 && (fds[3].revents & (POLLIN | POLLHUP | POLLERR));
}

void StreamHost::WaitForInputOr(int descriptor, Nanoseconds until) {
  inputArrived_ = false;
  bool readable = false;
  for (;;) {
    HandOverInput();
    if (readable || inputArrived_ || Now() >= until) return;
    readable = WaitOnce(until, descriptor);
  }
}

void StreamHost::Poll() {
  HandOverInput();
  Nanoseconds now = Now();
  if (now - lastPoll_ < PollInterval) return;
  lastPoll_ = now;
  WaitOnce(now);
  HandOverInput();
}

void StreamHost::ShowLastFrame() {
  finishing_ = true;
  if (Hidden()) return;
  writer_.FlushWithin(FinalFlushTimeout);
  Present();
}

void StreamHost::SendLast(std::string_view bytes) {
  writer_.FlushWithin(FinalFlushTimeout);
  writer_.Replace(bytes);
  writer_.FlushWithin(FinalFlushTimeout);
}

void StreamHost::AppendCursorPosition(std::string& bytes) const {
  char position[CursorPositionSize];
  bytes.append(position,
               FormatCursorPosition(position, std::clamp(CursorColumn(), 0, TerminalColumns - 1),
                                    std::clamp(CursorRow(), 0, TerminalRows - 1)));
}

int RunThenClose(StreamHost& host, void (*program)()) {
  try {
    ProgramResult result = RunProgram(host, program);
    host.Ended(result);
    host.Close();
    return result.exitCode;
  } catch (const std::exception& error) {
    host.Close();
    std::fprintf(stderr, "The program stopped on an internal error: %s\n", error.what());
    return 1;
  }
}

}  // namespace pc
