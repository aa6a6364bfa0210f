#include "stream_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <utility>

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
// The warning that the time allowed ends soon, as board doors give it, and how long it shows.
constexpr Nanoseconds TimeWarningAhead = Milliseconds(60'000);
constexpr Nanoseconds StatusShown = Milliseconds(10'000);
constexpr std::string_view TimeWarning = "1 minute left of your time on the board.";

// The lowest row on which some cell shows a colour that is not black: its background, or the
// foreground of a glyph that has one. Black is 0 both as RGB and as the palette index, and a
// palette index is judged as the terminal's own palette, given back at the end, shows it.
int LowestShownRow(const TerminalFrame& frame) {
  for (int row = TerminalRows - 1; row >= 0; --row) {
    const TerminalCell* cells = frame.cells.data() + row * TerminalColumns;
    for (int column = 0; column < TerminalColumns; ++column) {
      const TerminalCell& cell = cells[column];
      bool glyph = cell.character != 0 && cell.character != ' ' && cell.character != 255;
      if (cell.background != 0 || (glyph && cell.foreground != 0)) return row;
    }
  }
  return -1;
}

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

// The keys read ahead are dropped with the keyboard's, and none are taken after.
void StreamHost::BreakOff(bool shown) {
  stopRequested_ = true;
  read_.Break(shown);
}

void StreamHost::LoseStream() {
  writer_.Lose();
  writer_.Discard();
  BreakOff(false);
}

bool StreamHost::TakesInput() const { return read_.keys.size() < room_; }

void StreamHost::Dispatch(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::Key:
        if (!stopRequested_) read_.Key(event.keyword);
        break;
      case KeyEvent::Kind::Break:
        BreakOff(true);
        break;
      case KeyEvent::Kind::Suspend:
        Suspend();
        break;
    }
  }
}

void StreamHost::ReadInput(bool ready) {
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

void StreamHost::HandleSignals() {
  while (int noted = NextNotedSignal()) HandleSignal(noted);
}

Nanoseconds StreamHost::NextScreenChange() const {
  if (frameDropped_ || Hidden() || finishing_) return Forever;
  Nanoseconds next = nextChange_ == NoFrame ? Forever : FrameStart(nextChange_);
  return status_.empty() ? next : std::min(next, statusUntil_);
}

void StreamHost::ShowStatus(std::string_view text, Nanoseconds until) {
  status_ = text;
  statusUntil_ = until;
  sourceKnown_ = false;
  Present();
}

void StreamHost::InvalidateShown() {
  encoder_.Invalidate();
  palette_.Invalidate();
  sourceKnown_ = false;
}

bool StreamHost::ShowsAsLastFrame(int64_t frame) {
  ScreenSource source;
  std::copy_n(VideoMemory, source.cells.size(), source.cells.begin());
  std::copy_n(Dac(), DacBytes, source.dac.begin());
  source.mode = VideoMode();
  source.cursorColumn = CursorColumn();
  source.cursorRow = CursorRow();
  source.cursorShape = CursorShape();
  source.cursorOn = CursorVisible();
  source.blinkVisible = BlinkPhaseVisible(frame);
  source.status = !status_.empty() && !finishing_ && Now() < statusUntil_;
  bool same = sourceKnown_ && source == lastSource_;
  lastSource_ = source;
  sourceKnown_ = true;
  return same;
}

void StreamHost::OverlayStatus() {
  if (status_.empty()) return;
  if (finishing_ || Now() >= statusUntil_) {
    status_.clear();
    return;
  }
  // Black on light grey, in the frame's own form of colour.
  bool numbers = palette_.Control() != PaletteControl::None;
  Rgb ink = 0;
  Rgb paper = numbers ? 7 : MakeRgb(0xAA, 0xAA, 0xAA);
  TerminalCell* row = frame_.cells.data() + (TerminalRows - 1) * TerminalColumns;
  for (int column = 0; column < TerminalColumns; ++column) {
    size_t at = static_cast<size_t>(column);
    row[column] = {static_cast<uint8_t>(at < status_.size() ? status_[at] : ' '), ink, paper};
  }
}

void StreamHost::WatchTime() {
  if (timeUp_ == Forever || stopRequested_) return;
  Nanoseconds now = Now();
  if (now >= timeUp_) {
    timedOut_ = true;
    BreakOff(false);
  } else if (!timeWarned_ && now >= timeUp_ - TimeWarningAhead) {
    timeWarned_ = true;
    ShowStatus(TimeWarning, now + StatusShown);
  }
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
  int64_t shownFrame = finishing_ ? SteadyFrame : frame;
  // The machine asks for a frame at every wait: most find the screen as it was, and cost no more
  // than telling so.
  if (ShowsAsLastFrame(shownFrame) && !bellDue_) {
    lastScreen_.frame = shownFrame;
    nextChange_ = lastScreen_.NextChange(CursorBlinker::Display);
    return;
  }
  ShownScreen screen = CaptureScreen(shownFrame);
  // The terminal blinks its own cursor.
  nextChange_ = screen.NextChange(CursorBlinker::Display);
  TerminalFrameOf(screen, frame_, palette_.Control() != PaletteControl::None);
  OverlayStatus();
  lowestShownRow_ = LowestShownRow(frame_);
  std::string bytes;
  palette_.Update(screen, frame_, bytes);
  encoder_.Encode(frame_, bytes);
  if (bellDue_) bytes += '\a';
  bellDue_ = false;
  framed_ = true;
  lastScreen_ = screen;
  NoteShownCursor(0, lowestShownRow_);
  if (!bytes.empty()) writer_.Send(bytes);
}

bool StreamHost::WaitOnce(Nanoseconds deadline, int extra) {
  Nanoseconds warning = timeWarned_ || timeUp_ == Forever ? Forever : timeUp_ - TimeWarningAhead;
  Nanoseconds wake = std::min(
      {deadline, NextScreenChange(), decoder_.Deadline(), timeUp_, warning, NextOwnMoment()});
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
  if (ready > 0 && (fds[0].revents & POLLIN)) HandleSignals();
  bool inputReady = ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
  // Input not asked for shows only as a hangup.
  if (inputReady && !TakesInput()) LoseStream();
  ReadInput(inputReady);
  if (ready > 0 && (fds[2].revents & (POLLHUP | POLLERR))) LoseStream();
  if (ready > 0 && ((fds[1].revents | fds[2].revents) & POLLOUT)) writer_.Flush();
  Waited();
  WatchTime();
  if (frameDropped_ && !writer_.Pending()) Present();
  if (Now() >= NextScreenChange()) Present();
  return ready > 0 && (fds[3].revents & (POLLIN | POLLHUP | POLLERR));
}

HostInput StreamHost::WaitForInputOr(int descriptor, Nanoseconds until, size_t room) {
  room_ = room;
  bool readable = false;
  while (!readable && read_.Empty() && Now() < until) readable = WaitOnce(until, descriptor);
  return std::exchange(read_, {});
}

HostInput StreamHost::Poll(size_t room) {
  room_ = room;
  Nanoseconds now = Now();
  if (now - lastPoll_ >= PollInterval) {
    lastPoll_ = now;
    WaitOnce(now);
  }
  return std::exchange(read_, {});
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

void StreamHost::AppendEndPosition(std::string& bytes) const {
  if (framed_ && lowestShownRow_ < 0) {
    bytes += "\x1b[H";
    return;
  }
  if (framed_) {
    char position[CursorPositionSize];
    bytes.append(position, FormatCursorPosition(position, 0, lowestShownRow_));
  }
  bytes += "\r\n";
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
