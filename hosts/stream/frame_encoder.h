// Turns the screen the terminal shows into the next one with as few bytes as it can.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "hosts/stream/colour.h"
#include "hosts/stream/frame_dialects.h"
#include "hosts/stream/scroll_finder.h"
#include "pc/screen_capture.h"

namespace hosts {

struct TerminalCell {
  uint8_t character = ' ';  // CP437
  // The frame's kind of colour: RGB, or the terminal's palette index 0-15.
  Rgb foreground = 0;
  Rgb background = 0;
  bool operator==(const TerminalCell&) const = default;
};

// What the terminal is to show: the cells of the screen's 80x25 and the cursor, and which of the
// screen's rows it shows at its top: all 25, or a view of fewer on a terminal that has fewer.
struct TerminalFrame {
  std::array<TerminalCell, TerminalColumns * TerminalRows> cells{};
  int firstRow = 0;
  int rows = TerminalRows;
  // The cells' colours are palette indices 0-15, sent as they are: the terminal's palette
  // entries show the screen's own colours (see palette_sequences.h), so no nearest colour is
  // picked. Otherwise they are RGB.
  bool colourNumbers = false;
  bool cursorVisible = false;
  int cursorColumn = 0;
  int cursorRow = 0;
  int cursorStyle = 0;  // the DECSCUSR number
};

class FrameEncoder {
 public:
  explicit FrameEncoder(const FrameForm& form) { SetForm(form); }
  explicit FrameEncoder(ColourDepth depth, bool backgroundErase = false)
      : FrameEncoder(FrameForm{depth, backgroundErase}) {}

  // The form the terminal was found to take, given before the first frame. The encoder changes
  // in place: a new one assigned over it would first be made whole on the stack, its screens too.
  void SetForm(const FrameForm& form) {
    form_ = form;
    dialect_ = form.ansiBbs ? &AnsiBbsDialect : &XtermDialect;
    nearest_.fill({});
  }

  // Appends what turns the frame last sent into this one: nothing at all when nothing changed,
  // otherwise the changes inside synchronized-update marks. Where the new frame is the old one
  // moved up or down, over the whole screen or a band of rows (as a view that moves is), the
  // terminal scrolls it and only the rows that come in and the other changes are sent. A cursor
  // on a row out of the view is hidden.
  void Encode(const TerminalFrame& frame, std::string& out);
  // The same for a frame that differs from the one encoded last at most in the cells of changed
  // (the screen's rows): the work is in proportion to them, and a frame where nothing changed
  // costs nothing more.
  void Encode(const TerminalFrame& frame, const pc::RowSpans& changed, std::string& out);
  // The terminal's screen and cursor are no longer known: the next frame clears the screen and
  // is sent whole.
  void Invalidate() {
    valid_ = false;
    cellsKnown_ = false;
    cursorVisible_ = cursorStyle_ = Unknown;
  }
  // The terminal shows the cells of these palette entries (bit n for entry n) otherwise than
  // they were drawn: the next frame draws them again.
  void ForgetEntries(uint16_t entries);
  // How many rows the terminal has (0: not known); the frame's rows take its top ones.
  void SetTerminalRows(int rows) { terminalRows_ = rows; }
  // The terminal takes the controls of xterm and its kin, not only ANSI-BBS.
  bool Modern() const { return dialect_->modernControls; }

 private:
  using SentCell = EncodedCell;
  static constexpr uint32_t NoColour = EncodedCell::NoColour;
  static constexpr int Unknown = -1;
  // A cell whose content the terminal's screen is not known to have: never what a frame asks for.
  static constexpr SentCell UnknownCell{0xFF, NoColour - 1, NoColour - 1};
  using SentCells = EncodedScreen;

  uint32_t ColourOf(Rgb colour);
  SentCell ToSent(const TerminalCell& cell);
  void MoveTo(int column, int row, std::string& out);
  void SetPen(const SentCell& cell, std::string& out);
  SentCell BlankFor(int firstRow, int rows);
  bool ClearPays(const SentCell& blank) const;
  void SendScroll(const Scroll& scroll, std::string& out);
  bool RowMoved(const std::bitset<TerminalRows>& changedRows) const;
  // Turns the changed cells of the frame into wanted_, and returns the terminal's rows where
  // wanted_ may differ from sent_.
  pc::RowSpans TakeFrame(const TerminalFrame& frame, int firstRow, const pc::RowSpans& changed);

  FrameForm form_;
  const FrameDialect* dialect_;
  // The terminal's nearest colours to the RGB colours asked about lately: a screen has a handful,
  // and a blink or a fade asks about the same ones again and again.
  struct Nearest {
    bool known = false;
    Rgb colour = 0;
    uint32_t terminal = 0;
  };
  std::array<Nearest, 64> nearest_{};
  bool valid_ = false;
  SentCells sent_{};
  SentCells wanted_{};  // the frame being encoded, as it is to be sent
  // The cells wanted_ was made from: a cell that has not changed since is not converted again,
  // which in 256 colours means no nearest colour looked for.
  std::array<TerminalCell, TerminalColumns * TerminalRows> lastCells_{};
  bool cellsKnown_ = false;
  int firstRow_ = 0;  // the screen's row that lastCells_ starts at
  // The cells where the terminal's screen may differ from wanted_ before the next frame: those
  // whose colours it forgot.
  pc::RowSpans forgotten_{};
  bool colourNumbers_ = false;  // the frame being encoded holds palette indices
  Pen pen_;
  int column_ = Unknown;
  int row_ = Unknown;
  int cursorVisible_ = 0;  // the terminal's own cursor is hidden before the first frame
  int cursorStyle_ = Unknown;
  int terminalRows_ = TerminalRows;
  int rows_ = TerminalRows;  // the rows of the frames sent, at the terminal's top
};

}  // namespace hosts
