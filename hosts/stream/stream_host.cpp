#include "hosts/stream/stream_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <utility>

#include "pc/machine.h"
#include "pc/program.h"
#include "hosts/stream/row_view.h"
#include "hosts/stream/size_message.h"
#include "hosts/stream/terminal_signals.h"

namespace hosts {

using pc::CursorBlinker;
using pc::Forever;
using pc::FrameAt;
using pc::FrameStart;
using pc::HostInput;
using pc::Machine;
using pc::Milliseconds;
using pc::Nanoseconds;
using pc::NoFrame;
using pc::ProgramResult;
using pc::RowSpans;
using pc::ScreenCapture;
using pc::ScreenChanges;
using pc::ShownScreen;
using pc::SteadyFrame;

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
// The smallest window that shows the screen, as a view of all but one of its rows.
constexpr int FewestRows = TerminalRows - 1;
// How long the note that a row is out of view shows.
constexpr Nanoseconds NoteShown = Milliseconds(5'000);

// The lowest row of the frame's view on which some cell shows something (RowShows), counted from
// the view's top. A palette index is judged as the terminal's own palette, given back at the
// end, shows it.
int LowestShownRow(const TerminalFrame& frame) {
  for (int row = frame.rows - 1; row >= 0; --row) {
    if (RowShows(frame, frame.firstRow + row)) return row;
  }
  return -1;
}

// Esc and q leave the message for a window too small, as Ctrl-C does.
bool LeavesSizeMessage(uint16_t keyword) {
  auto character = static_cast<uint8_t>(keyword);
  return character == 0x1B || character == 'q' || character == 'Q';
}

}  // namespace

StreamHost::StreamHost(const FrameForm& form, PaletteSender palette, size_t readAhead)
    : readAhead_(readAhead),
      encoder_(form),
      palette_(palette),
      framer_(palette.Control() != PaletteControl::None),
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
  connected_ = true;
}

// In 16 colours the frame holds palette indices where the other end's palette shows the screen's
// colours.
void StreamHost::SetPalette(PaletteSender palette) {
  palette_ = palette;
  framer_.SetColourNumbers(palette.Control() != PaletteControl::None);
  wholeFrame_ = true;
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

// Over the message for a window too small the keys are read, to leave it or be dropped.
bool StreamHost::TakesInput() const { return tooSmall_ || read_.keys.size() < room_; }

void StreamHost::Dispatch(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::Key:
        // Keys typed at the message for a window too small would go to a screen not seen.
        if (tooSmall_ && LeavesSizeMessage(event.keyword)) {
          leftTooSmall_ = true;
          BreakOff(true);
        } else if (!stopRequested_ && !tooSmall_) {
          read_.Key(event.keyword);
        }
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
  while (int noted = signals_.NextNoted()) HandleSignal(noted);
}

Nanoseconds StreamHost::NextScreenChange() const {
  if (frameDropped_ || Hidden() || finishing_) return Forever;
  Nanoseconds next = nextChange_ == NoFrame ? Forever : FrameStart(nextChange_);
  if (noteUntil_ > 0 && viewRows_ < TerminalRows) next = std::min(next, noteUntil_);
  return status_.empty() ? next : std::min(next, statusUntil_);
}

void StreamHost::ShowStatus(std::string_view text, Nanoseconds until) {
  status_ = text;
  statusUntil_ = until;
  // Another text in the same place changes the frame too.
  statusChanged_ = true;
  ShowFrame();
}

void StreamHost::InvalidateShown() {
  encoder_.Invalidate();
  palette_.Invalidate();
  wholeFrame_ = true;
}

bool StreamHost::StatusShows() { return !status_.empty() && !finishing_ && Now() < statusUntil_; }

bool StreamHost::NoteShows() {
  return viewRows_ < TerminalRows && !finishing_ && Now() < noteUntil_;
}

void StreamHost::ChooseView(const RowSpans& changed) {
  frame_.rows = viewRows_;
  if (viewRows_ < TerminalRows) {
    RowFacts facts;
    for (int row = 0; row < TerminalRows; ++row) {
      facts.shows[row] = RowShows(frame_, row);
      const TerminalCell* cells = frame_.cells.data() + row * TerminalColumns;
      facts.changed[row] =
          !std::equal(cells, cells + TerminalColumns, lastCells_.data() + row * TerminalColumns);
    }
    facts.cursorRow = frame_.cursorVisible ? frame_.cursorRow : -1;
    viewTop_ = ChooseViewTop(facts, viewRows_, viewTop_);
    for (int row = 0; row < TerminalRows && !noted_; ++row) {
      bool hidden = row < viewTop_ || row >= viewTop_ + viewRows_;
      if (hidden && facts.shows[row]) {
        noted_ = true;
        noteUntil_ = Now() + NoteShown;
      }
    }
  } else {
    viewTop_ = 0;
  }
  frame_.firstRow = viewTop_;
  for (int row = 0; row < TerminalRows; ++row) {
    const TerminalCell* cells = frame_.cells.data() + row * TerminalColumns;
    int last = std::min(changed[row].last, TerminalColumns - 1);
    for (int column = changed[row].first; column <= last; ++column)
      lastCells_[row * TerminalColumns + column] = cells[column];
  }
}

void StreamHost::OverlayStatus(RowSpans& changed) {
  if (!status_.empty() && (finishing_ || Now() >= statusUntil_)) status_.clear();
  if (Now() >= noteUntil_) noteUntil_ = 0;
  statusShown_ = !status_.empty();
  noteShown_ = NoteShows();
  overlaid_.reset();
  // Black on light grey, in the frame's own form of colour.
  bool numbers = palette_.Control() != PaletteControl::None;
  Rgb ink = 0;
  Rgb paper = numbers ? 7 : MakeRgb(0xAA, 0xAA, 0xAA);
  auto overlay = [&](std::string_view text, int row) {
    TerminalCell* cells = frame_.cells.data() + row * TerminalColumns;
    for (int column = 0; column < TerminalColumns; ++column) {
      size_t at = static_cast<size_t>(column);
      cells[column] = {static_cast<uint8_t>(at < text.size() ? text[at] : ' '), ink, paper};
    }
    changed[row].Add(0, TerminalColumns - 1);
    overlaid_.set(static_cast<size_t>(row));
  };
  int lastRow = frame_.firstRow + frame_.rows - 1;
  if (noteShown_) {
    // At the edge where the row is out of view.
    bool topHidden = frame_.firstRow > 0;
    std::string note = "This window shows " + std::to_string(viewRows_) + " of the screen's " +
                       std::to_string(TerminalRows) + " rows; the " +
                       (topHidden ? "top" : "bottom") + " row is out of view.";
    overlay(note, topHidden ? frame_.firstRow : lastRow);
  }
  if (!status_.empty()) overlay(status_, lastRow);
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

void StreamHost::Present(ScreenCapture& screen) {
  screen_ = &screen;
  ShowFrame();
}

void StreamHost::ShowFrame() {
  if (!connected_ || Hidden() || HungUp() || screen_ == nullptr) return;
  writer_.Flush();
  if (writer_.Pending()) {
    // The other end has not taken the last frame yet: this one is dropped, and a later one shows
    // the screen as it is then.
    frameDropped_ = true;
    return;
  }
  frameDropped_ = false;
  // The screen left behind at the end shows its blinking characters.
  ScreenChanges changes;
  const ShownScreen& screen = screen_->Take(finishing_ ? SteadyFrame : FrameAt(Now()), changes);
  // The terminal blinks its own cursor.
  nextChange_ = screen.NextChange(CursorBlinker::Display);
  // The machine asks for a frame at every wait: most find the screen as it was, and cost no more
  // than telling so.
  bool overlayChanged = std::exchange(statusChanged_, false) || StatusShows() != statusShown_ ||
                        NoteShows() != noteShown_;
  if (!changes.Any() && !overlayChanged && !bellDue_ && !wholeFrame_) return;
  changes.all = changes.all || std::exchange(wholeFrame_, false);
  // The rows the status or the note covered show the screen's own cells again.
  for (int row = 0; row < TerminalRows; ++row) {
    if (overlaid_[static_cast<size_t>(row)]) changes.AddRow(row);
  }
  RowSpans changed = framer_.Update(screen, changes, frame_);
  ChooseView(changed);
  OverlayStatus(changed);
  lowestShownRow_ = LowestShownRow(frame_);
  std::string bytes;
  uint16_t changedEntries = palette_.Update(screen, frame_, changed, changes.entries, bytes);
  if (palette_.DrawnCellsKeepColour()) encoder_.ForgetEntries(changedEntries);
  encoder_.Encode(frame_, changed, bytes);
  if (bellDue_) bytes += '\a';
  bellDue_ = false;
  framed_ = true;
  signals_.NoteShownCursor(0, lowestShownRow_);
  if (!bytes.empty()) writer_.Send(bytes);
}

bool StreamHost::WaitOnce(Nanoseconds deadline, int extra) {
  Nanoseconds warning = timeWarned_ || timeUp_ == Forever ? Forever : timeUp_ - TimeWarningAhead;
  Nanoseconds resize = windowChanged_ ? FrameStart(resizeFrame_ + 1) : Forever;
  Nanoseconds wake = std::min(
      {deadline, NextScreenChange(), decoder_.Deadline(), timeUp_, warning, resize, NextOwnMoment()});
  // A full keyboard buffer leaves the input where it is; a hangup still shows.
  short input = TakesInput() ? POLLIN : 0;
  short output = writer_.Pending() ? POLLOUT : 0;
  // One descriptor both ways (a terminal) is polled once.
  bool oneDescriptor = input_ == output_;
  pollfd fds[4] = {{signals_.Noted(), POLLIN, 0},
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
  TakeWindowChange();
  WatchTime();
  if (frameDropped_ && !writer_.Pending()) ShowFrame();
  if (Now() >= NextScreenChange()) ShowFrame();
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
  ShowFrame();
}

void StreamHost::SendLast(std::string_view bytes) {
  writer_.FlushWithin(FinalFlushTimeout);
  writer_.Replace(bytes);
  writer_.FlushWithin(FinalFlushTimeout);
}

void StreamHost::AppendEndPosition(std::string& bytes) const {
  if (framed_ && lowestShownRow_ < 0) {
    bytes += "\x1b[H";
  } else {
    if (framed_) {
      char position[CursorPositionSize];
      bytes.append(position, FormatCursorPosition(position, 0, lowestShownRow_));
    }
    bytes += "\r\n";
  }
  bytes += "\x1b[0m\x1b[J";
}

bool StreamHost::SetWindowSize(int columns, int rows) {
  bool known = columns > 0 && rows > 0;
  windowColumns_ = columns;
  windowRows_ = rows;
  tooSmall_ = known && (columns < TerminalColumns || rows < FewestRows);
  viewRows_ = known && !tooSmall_ ? std::min(rows, TerminalRows) : TerminalRows;
  encoder_.SetTerminalRows(rows);
  InvalidateShown();
  if (tooSmall_) ShowSizeMessage();
  return !tooSmall_;
}

void StreamHost::ShowSizeMessage() {
  framed_ = false;
  signals_.NoteShownCursor(0, -1);
  // In the terminal's own colours, whatever a fade left its palette at.
  std::string bytes;
  palette_.Reset(bytes);
  bytes += SizeMessageBytes(SizeMessage(windowColumns_, windowRows_), windowColumns_, windowRows_,
                            encoder_.Modern());
  // A terminal that reads nothing holds one message, the latest, however often it is resized.
  if (OutputOnlyDraws()) {
    writer_.Replace(bytes);
  } else {
    writer_.Send(bytes);
  }
}

void StreamHost::TakeWindowChange() {
  int64_t frame = FrameAt(Now());
  if (!windowChanged_ || frame == resizeFrame_) return;
  windowChanged_ = false;
  resizeFrame_ = frame;
  int columns = 0;
  int rows = 0;
  if (WindowSize(columns, rows) && SetWindowSize(columns, rows)) ShowFrame();
}

int RunThenClose(Machine& machine, StreamHost& host, void (*program)()) {
  try {
    ProgramResult result = machine.Run(host, program);
    host.Ended(result);
    host.Close();
    return result.exitCode;
  } catch (const std::exception& error) {
    host.Close();
    std::fprintf(stderr, "%s: stopped on an internal error: %s\n", program_invocation_short_name,
                 error.what());
    return 1;
  }
}

}  // namespace hosts
