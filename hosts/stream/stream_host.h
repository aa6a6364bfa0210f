// What the hosts over a byte stream share, a terminal and a BBS caller's connection: keys decoded
// from the input and held until the machine's keyboard has room, the one wait over input, output,
// signals and time, and frames sent only as fast as the other end takes them.
#pragma once
#include <time.h>

#include <array>
#include <bitset>
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/stream/frame_encoder.h"
#include "hosts/stream/key_decoder.h"
#include "hosts/stream/palette_sequences.h"
#include "hosts/stream/screen_frame.h"
#include "hosts/stream/terminal_signals.h"
#include "hosts/stream/tty_writer.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "pc/screen_capture.h"

namespace hosts {

class StreamHost : public pc::Host {
 public:
  pc::Nanoseconds Now() override;
  size_t ReadAhead() const override { return readAhead_; }
  // Shows the screen's blinking meanwhile, and keeps the output flowing.
  pc::HostInput WaitForInput(pc::Nanoseconds until, size_t room) override {
    return WaitForInputOr(-1, until, room);
  }
  pc::HostInput WaitForInputOr(int descriptor, pc::Nanoseconds until, size_t room) override;
  pc::HostInput Poll(size_t room) override;
  void Present(pc::ScreenCapture& screen) override;
  // The bell rings with the next frame, once however often it was asked for since the last.
  void Bell() override { bellDue_ = true; }
  // A child inherits ignored signals: let it have SIGPIPE as usual.
  void ChildStarting() override { signal(SIGPIPE, SIG_DFL); }
  void ChildEnded() override { signal(SIGPIPE, SIG_IGN); }
  // Leaves the program's last frame with the other end and gives it back; safe to repeat.
  virtual void Close() = 0;
  // The program has ended so, and the host is about to close.
  virtual void Ended(const pc::ProgramResult&) {}
  // The window is too small, and the user left with Esc or q.
  bool LeftTooSmallWindow() const { return leftTooSmall_; }

 protected:
  // Input is read only while the machine holds fewer than readAhead keys typed ahead: the rest
  // stays in the descriptor's own queue. A break is seen only once it is read, and ends the
  // program at once, dropping the keys read ahead: the read-ahead is how far behind a paste
  // Ctrl-C can be and still act at once. The encoder is made in place, in the form given until
  // the host learns the terminal's.
  StreamHost(const FrameForm& form, PaletteSender palette, size_t readAhead);

  static timespec Duration(pc::Nanoseconds ns);
  // Reads from input and writes to output from now on (they may be one descriptor), until
  // Disconnect: meanwhile frames are shown.
  void Connect(int input, int output);
  bool Connected() const { return connected_; }
  void Disconnect() { connected_ = false; }
  // The frames' form, and the palette sequences the other end takes, once it is known.
  void SetFrameForm(const FrameForm& form) { encoder_.SetForm(form); }
  void SetPalette(PaletteSender palette);
  // The bytes that give the other end its own palette back, changed or not; and those bytes
  // appended where the palette was changed.
  std::string_view PaletteResetBytes() const { return palette_.ResetBytes(); }
  void ResetPalette(std::string& bytes) { palette_.Reset(bytes); }
  // The terminal's own keys, as its description gives them.
  void SetKeys(KeyDecoder decoder) { decoder_ = std::move(decoder); }
  // Turns bytes of keys into key events, as the decoder reads them.
  void DecodeKeys(std::string_view bytes, pc::Nanoseconds now, std::vector<KeyEvent>& events) {
    decoder_.Feed(bytes, now, events);
  }
  // Sends the bytes as soon as the other end takes them, and sends what waits as far as it does.
  void Send(std::string_view bytes) { writer_.Send(bytes); }
  void FlushOutput() { writer_.Flush(); }
  // The other end has gone: nothing more is read or written.
  void LoseOutput() { writer_.Lose(); }
  bool HungUp() const { return writer_.Lost(); }
  // The run ends at this moment, warned of a minute before.
  void SetTimeAllowed(pc::Nanoseconds until) { timeUp_ = until; }
  // A break has been asked for: the program is ending, and takes no more keys.
  bool StopRequested() const { return stopRequested_; }
  // Waits for input, a signal, room for output or the extra descriptor to be readable until the
  // deadline, and handles what came: the one wait of the host. True when the extra descriptor is
  // readable.
  bool WaitOnce(pc::Nanoseconds deadline, int extra = -1);
  void Dispatch(const std::vector<KeyEvent>& events);
  // Ctrl-C, a signal, a hangup or the end of the time allowed: the program ends as on Ctrl-Break,
  // with its "^C" where shown (the user's own break).
  void BreakOff(bool shown);
  // Shows the screen as the machine last presented it, where it has changed since the last frame
  // sent: a frame of the host's own (a status, a window that grew).
  void ShowFrame();
  // Ends the program's last frame with its blinking characters shown, where there is a screen.
  void ShowLastFrame();
  // Sends the bytes that give the other end back once what waits has gone, however slow it is.
  void SendLast(std::string_view bytes);
  // Puts the cursor on a new line below the lowest row of the last frame that shows anything
  // once the terminal has its own palette back, or at the top when it shows nothing, so that what
  // follows leaves the picture whole; only a new line where no frame was shown. What is below is
  // erased in the terminal's own colours, for a prompt on its own background.
  void AppendEndPosition(std::string& bytes) const;
  // Shows the text on the bottom row over the program's screen until the moment, as a board's
  // door shows its status line; the program's own row comes back after it.
  void ShowStatus(std::string_view text, pc::Nanoseconds until);
  // The other end's window has so many columns and rows (0 x 0: not known, taken as large
  // enough): the whole screen shows where it holds 25 rows, a view of 24 of them moving with what
  // the screen shows where it holds 24, and where it is smaller a message saying what is needed
  // (SizeMessage) until it grows, with Esc, q and Ctrl-C as a break and other keys dropped.
  // Everything is sent afresh; true where the screen shows, for the caller to present it.
  bool SetWindowSize(int columns, int rows);
  // The window may have been resized: its size is read (WindowSize) at most once a frame, as
  // changes come in floods while a window is dragged, each time with one redraw.
  void NoteWindowChanged() { windowChanged_ = true; }
  // The window is too small for the screen.
  bool WindowTooSmall() const { return tooSmall_; }
  // The run was stopped because the time allowed ended.
  bool TimedOut() const { return timedOut_; }
  // The other end's screen and palette are no longer known: the next frame is sent whole.
  void InvalidateShown();
  // The signals this host notes and the terminal a fatal one gives back, caught while it is open.
  TerminalSignals& Signals() { return signals_; }

  // Turns bytes read into keys.
  virtual void Decode(std::string_view bytes, pc::Nanoseconds now, std::vector<KeyEvent>& events) {
    DecodeKeys(bytes, now, events);
  }
  virtual void HandleSignal(int noted) = 0;
  virtual void Suspend() = 0;
  // No frame can be shown now.
  virtual bool Hidden() const { return tooSmall_; }
  // What came in a wait has been handled; the frames it made due are still to be sent.
  virtual void Waited() {}
  // The next moment the host has work of its own to do in Waited; Forever for none.
  virtual pc::Nanoseconds NextOwnMoment() const { return pc::Forever; }
  // The window's size now, where it can be read.
  virtual bool WindowSize(int& /*columns*/, int& /*rows*/) { return false; }
  // What a window too small is told: what is needed, and how to leave.
  virtual std::string SizeMessage(int columns, int rows) const = 0;
  // The output carries only what is drawn, so that the message for a window too small makes
  // what still waits needless; a telnet connection's carries answers too.
  virtual bool OutputOnlyDraws() const { return true; }

 private:
  // There is room for more keys in what the machine takes now, or the keys go elsewhere.
  bool TakesInput() const;
  void ReadInput(bool ready);
  void HandleSignals();
  void LoseStream();
  // The next moment the screen shows otherwise by itself; Forever while nothing changes or while
  // a dropped frame waits for the other end to take the last one.
  pc::Nanoseconds NextScreenChange() const;
  // Warns once as the end of the time allowed nears, and stops the run at that end.
  void WatchTime();
  // Which rows of the screen a window of fewer rows shows, and the note that one is out of view
  // the first time one that shows something is. changed is the frame's cells that may differ
  // from the last frame's.
  void ChooseView(const pc::RowSpans& changed);
  // The status text over the bottom row of the frame's view while it lasts, and the note at the
  // edge where a row is hidden; the rows they cover are added to changed.
  void OverlayStatus(pc::RowSpans& changed);
  bool StatusShows();
  bool NoteShows();
  void ShowSizeMessage();
  void TakeWindowChange();

  const size_t readAhead_;
  bool connected_ = false;
  FrameEncoder encoder_;
  PaletteSender palette_;
  TerminalFramer framer_;
  KeyDecoder decoder_;
  TtyWriter writer_;
  pc::Nanoseconds timeUp_ = pc::Forever;  // the end of the time allowed, warned of a minute before
  bool framed_ = false;           // the other end shows a frame of the machine's screen
  bool stopRequested_ = false;
  pc::Nanoseconds start_;
  TerminalSignals signals_;
  int input_ = -1;
  int output_ = -1;
  // The machine's screen, from its first Present on.
  pc::ScreenCapture* screen_ = nullptr;
  TerminalFrame frame_;
  // The next frame is made whole: what the other end shows is not known.
  bool wholeFrame_ = true;
  bool frameDropped_ = false;
  // The frame after the one shown in which the screen may show otherwise by itself.
  int64_t nextChange_ = pc::NoFrame;
  bool finishing_ = false;
  bool bellDue_ = false;
  bool timeWarned_ = false;
  bool timedOut_ = false;
  // The lowest row of the last frame's view that shows anything; -1 when it shows nothing.
  int lowestShownRow_ = -1;
  std::string status_;
  pc::Nanoseconds statusUntil_ = 0;
  // Whether the status and the note showed in the last frame, and the rows they covered, which
  // the next frame takes from the screen again.
  bool statusShown_ = false;
  bool noteShown_ = false;
  bool statusChanged_ = false;
  std::bitset<TerminalRows> overlaid_;
  // The window: its size, whether it is too small, how many of the screen's rows it shows and
  // from which; a size change waiting to be read, and the frame the last one was read in.
  int windowColumns_ = 0;
  int windowRows_ = 0;
  bool tooSmall_ = false;
  bool leftTooSmall_ = false;
  int viewRows_ = TerminalRows;
  int viewTop_ = 0;
  bool windowChanged_ = false;
  int64_t resizeFrame_ = -1;
  // The cells of the last frame made, before any text over them, to see which rows change.
  std::array<TerminalCell, TerminalColumns * TerminalRows> lastCells_{};
  // The note that a row is out of view shows once, until then; 0 once it has gone.
  bool noted_ = false;
  pc::Nanoseconds noteUntil_ = 0;
  // What was read and not yet handed to the machine, which takes it at its next wait or poll:
  // what came before power-on waits for it, since power-on empties the keyboard.
  pc::HostInput read_;
  size_t room_ = 0;
  pc::Nanoseconds lastPoll_;
};

// Runs the program on the machine on the host, which is open, and closes the host however the
// program ends; returns the exit code.
int RunThenClose(pc::Machine& machine, StreamHost& host, void (*program)());

}  // namespace hosts
