#include "frame_encoder.h"

#include <optional>

#include <algorithm>
#include <utility>

#include "../../pc/cp437.h"

namespace pc {

namespace {

constexpr std::string_view BeginUpdate = "\x1b[?2026h";
// What a clear of the screen costs, in cells: it can pay only where more cells than that change.
constexpr int ClearCost = 8;
constexpr std::string_view EndUpdate = "\x1b[?2026l";

// Glyphs that show no foreground, and the one that shows no background.
bool IsBlank(uint8_t character) { return character == 0 || character == ' ' || character == 255; }
constexpr uint8_t FullBlock = 0xDB;

// The palette indices from which colours are bright.
constexpr uint32_t Bright = 8;

// The codes a terminal acts on rather than draws go as a look-alike glyph: those a BBS terminal
// takes as controls, and those some other terminal answers (ENQ), moves on (VT) or shifts its
// character set for (SO, SI). The blanks 0 and 255 go as spaces, for a NUL may be dropped on the
// way and 255 is telnet's IAC.
uint8_t BbsCharacter(uint8_t character) {
  switch (character) {
    case 0:
    case 255:
      return ' ';
    case 5:  // club
      return 6;
    case 7:  // bullet
      return 0xF9;
    case 8:   // inverse bullet
    case 10:  // inverse circle
      return 0xDB;
    case 9:  // circle
      return 'o';
    case 11:  // male sign
      return 0xE5;
    case 12:  // female sign
      return '+';
    case 13:  // note
    case 14:  // double note
      return 'd';
    case 15:  // sun
      return '*';
    case 27:  // left arrow
      return 0x11;
    default:
      return character;
  }
}

// The other codes below 32, and 127, are drawn as glyphs by BBS terminals and dropped by others
// (xterm.js, a CP437 converter): the cell after one is reached by an absolute move, so that a
// terminal that drops it loses that glyph and not the row's alignment.
bool MayBeDropped(uint8_t sent) { return sent < 32 || sent == 127; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendForward(std::string& out, int count) {
  out += "\x1b[";
  if (count > 1) AppendNumber(out, count);
  out += 'C';
}

}  // namespace

uint32_t FrameEncoder::ColourOf(Rgb colour) const {
  return form_.colourNumbers ? colour : TerminalColour(form_.depth, colour);
}

FrameEncoder::SentCell FrameEncoder::ToSent(const TerminalCell& cell) const {
  SentCell sent{cell.character, ColourOf(cell.foreground), ColourOf(cell.background)};
  if (IsBlank(cell.character)) sent.foreground = NoColour;
  if (cell.character == FullBlock) sent.background = NoColour;
  return sent;
}

void FrameEncoder::AppendCharacter(std::string& out, uint8_t character) const {
  if (form_.ansiBbs) {
    out += static_cast<char>(BbsCharacter(character));
  } else {
    AppendCp437(out, character);
  }
}

bool FrameEncoder::MayBeDroppedOnWire(uint8_t character) const {
  return form_.ansiBbs && MayBeDropped(BbsCharacter(character));
}

bool FrameEncoder::MatchesPen(const SentCell& cell) const {
  return (cell.foreground == NoColour || cell.foreground == penForeground_) &&
         (cell.background == NoColour || cell.background == penBackground_);
}

void FrameEncoder::MoveTo(int column, int row, std::string& out) {
  if (column == column_ && row == row_) return;
  std::string best = "\x1b[";
  AppendNumber(best, row + 1);
  if (column > 0) {
    best += ';';
    AppendNumber(best, column + 1);
  }
  best += 'H';
  if (row_ != Unknown && column_ != Unknown) {
    std::string candidate;
    if (row == row_ && column > column_) {
      // Rewriting up to three cells the pen can draw as they are beats a cursor move.
      int gap = column - column_;
      bool rewrite = gap <= 3;
      for (int c = column_; c < column && rewrite; ++c) {
        const SentCell& cell = sent_[row * TerminalColumns + c];
        rewrite = MatchesPen(cell) && !MayBeDroppedOnWire(cell.character);
      }
      if (rewrite) {
        for (int c = column_; c < column; ++c) {
          AppendCharacter(candidate, sent_[row * TerminalColumns + c].character);
        }
      } else {
        AppendForward(candidate, gap);
      }
    } else if (row >= row_) {
      // Raw output: a line feed moves straight down, a carriage return to the row's start.
      candidate.append(static_cast<size_t>(row - row_), '\n');
      int from = column_;
      if (column < column_) {
        candidate += '\r';
        from = 0;
      }
      if (column > from) AppendForward(candidate, column - from);
    }
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  } else if (row_ != Unknown && row >= row_) {
    // A carriage return finds the row's start wherever the cursor stands on the row, a wrap
    // waiting included.
    std::string candidate = "\r";
    candidate.append(static_cast<size_t>(row - row_), '\n');
    if (column > 0) AppendForward(candidate, column);
    if (candidate.size() < best.size()) best = std::move(candidate);
  }
  out += best;
  column_ = column;
  row_ = row;
}

// Every colour goes by its number, never as what SGR 0 leaves, for that is the caller's own
// default and not the PC's grey on black. Bold and blink go off only with everything else
// (ANSI.SYS knows no 22 or 25): a pen that loses either starts again from 0, and NoColour in the
// pen is the terminal's default, which no cell is drawn in.
void FrameEncoder::SetBbsPen(uint32_t foreground, uint32_t background, std::string& out) {
  bool bold = penForeground_ != NoColour && penForeground_ >= Bright;
  bool blink = penBackground_ != NoColour && penBackground_ >= Bright;
  uint32_t fromForeground = penForeground_;
  uint32_t fromBackground = penBackground_;
  if (foreground == NoColour) foreground = fromForeground;
  if (background == NoColour) background = fromBackground;
  std::string parameters;
  auto add = [&parameters](uint32_t value) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(value);
  };
  auto dim = [](uint32_t colour) { return colour == NoColour || colour < Bright; };
  if ((bold && dim(foreground)) || (blink && dim(background))) {
    add(0);
    bold = blink = false;
    fromForeground = fromBackground = NoColour;
  }
  if (!dim(foreground) && !bold) add(1);
  if (!dim(background) && !blink) add(5);
  if (foreground != NoColour &&
      (fromForeground == NoColour || foreground % Bright != fromForeground % Bright))
    add(30 + foreground % Bright);
  if (background != NoColour &&
      (fromBackground == NoColour || background % Bright != fromBackground % Bright))
    add(40 + background % Bright);
  penForeground_ = foreground;
  penBackground_ = background;
  if (parameters.empty()) return;
  out += "\x1b[";
  out += parameters;
  out += 'm';
}

void FrameEncoder::SetPen(const SentCell& cell, std::string& out) {
  if (form_.ansiBbs) {
    if (!MatchesPen(cell)) SetBbsPen(cell.foreground, cell.background, out);
    return;
  }
  bool foreground = cell.foreground != NoColour && cell.foreground != penForeground_;
  bool background = cell.background != NoColour && cell.background != penBackground_;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) {
    AppendColourParameters(out, form_.depth, cell.foreground, false);
    penForeground_ = cell.foreground;
  }
  if (background) {
    if (foreground) out += ';';
    AppendColourParameters(out, form_.depth, cell.background, true);
    penBackground_ = cell.background;
  }
  out += 'm';
}

FrameEncoder::SentCell FrameEncoder::BlankFor(int firstRow, int rows) const {
  if (!form_.backgroundErase) return UnknownCell;
  // The background most of the rows' cells want; a handful of colours is all a screen has.
  struct Count {
    uint32_t colour;
    int cells;
  };
  std::array<Count, 16> counts{};
  size_t used = 0;
  Count best{ColourOf(0), 0};
  const SentCell* first = wanted_.data() + firstRow * TerminalColumns;
  for (const SentCell* cell = first; cell < first + rows * TerminalColumns; ++cell) {
    if (cell->background == NoColour) continue;
    size_t i = 0;
    while (i < used && counts[i].colour != cell->background) ++i;
    if (i == counts.size()) continue;
    if (i == used) counts[used++] = {cell->background, 0};
    if (++counts[i].cells > best.cells) best = counts[i];
  }
  return {' ', NoColour, best.colour};
}

bool FrameEncoder::ClearPays(const SentCell& blank) const {
  // Cells a clear would paint against cells it would spoil, and the clear's own few bytes.
  int gain = -ClearCost;
  for (size_t i = 0; i < wanted_.size(); ++i) {
    if (wanted_[i] == sent_[i]) {
      gain -= wanted_[i] != blank;
    } else {
      gain += wanted_[i] == blank;
    }
  }
  return gain > 0;
}

void FrameEncoder::SendScroll(const Scroll& scroll, std::string& out) {
  bool band = NeedsMargins(scroll, terminalRows_);
  if (band) {
    out += "\x1b[";
    AppendNumber(out, scroll.top + 1);
    out += ';';
    AppendNumber(out, scroll.bottom + 1);
    out += 'r';
    // Setting the margins moves the cursor home; the next move is made afresh.
    column_ = row_ = Unknown;
  }
  // What comes in is blank in the pen's background where the terminal erases with it, and is
  // painted afresh where it does not.
  SentCell blank = BlankFor(scroll.bottom - scroll.count + 1, scroll.count);
  if (blank != UnknownCell) SetPen(blank, out);
  // A line feed on the bottom margin moves the rows above it up.
  MoveTo(column_ == Unknown ? 0 : column_, scroll.bottom, out);
  out.append(static_cast<size_t>(scroll.count), '\n');
  if (band) {
    out += "\x1b[r";
    column_ = row_ = Unknown;
  }
  SentCell* rows = sent_.data();
  for (int row = scroll.top; row <= scroll.bottom; ++row) {
    SentCell* to = rows + row * TerminalColumns;
    if (row + scroll.count <= scroll.bottom) {
      std::copy_n(to + scroll.count * TerminalColumns, TerminalColumns, to);
    } else {
      std::fill_n(to, TerminalColumns, blank);
    }
  }
}

void FrameEncoder::Encode(const TerminalFrame& frame, std::string& out) {
  size_t start = out.size();
  if (!form_.ansiBbs) out += BeginUpdate;
  size_t empty = out.size();
  int changed = 0;
  for (size_t i = 0; i < wanted_.size(); ++i) {
    if (!cellsKnown_ || !(frame.cells[i] == lastCells_[i])) {
      wanted_[i] = ToSent(frame.cells[i]);
      lastCells_[i] = frame.cells[i];
    }
    changed += wanted_[i] != sent_[i];
  }
  cellsKnown_ = true;
  if (!valid_) {
    out += "\x1b[0m";
    penForeground_ = penBackground_ = NoColour;
    // Without background erase a cleared screen still has to be painted: every cell differs from
    // what is remembered.
    SentCell blank = BlankFor(0, TerminalRows);
    if (blank != UnknownCell) SetPen(blank, out);
    out += "\x1b[H\x1b[2J";
    column_ = row_ = 0;
    sent_.fill(blank);
    valid_ = true;
  } else if (std::optional<Scroll> scroll =
                 FindScroll(wanted_, sent_, !form_.ansiBbs, terminalRows_)) {
    SendScroll(*scroll, out);
  } else if (changed > ClearCost) {
    if (SentCell blank = BlankFor(0, TerminalRows); blank != UnknownCell && ClearPays(blank)) {
      SetPen(blank, out);
      out += "\x1b[2J";
      sent_.fill(blank);
    }
  }
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      int index = row * TerminalColumns + column;
      const SentCell& cell = wanted_[index];
      if (cell == sent_[index]) continue;
      MoveTo(column, row, out);
      SetPen(cell, out);
      AppendCharacter(out, cell.character);
      sent_[index] = cell;
      // After the last column the terminal may wait to wrap, and after a glyph it may have
      // dropped it is one column short: the position is not known.
      bool known = column + 1 < TerminalColumns && !MayBeDroppedOnWire(cell.character);
      column_ = known ? column + 1 : Unknown;
    }
  }
  if (frame.cursorVisible) MoveTo(frame.cursorColumn, frame.cursorRow, out);
  if (frame.cursorStyle != cursorStyle_ && !form_.ansiBbs) {
    out += "\x1b[";
    AppendNumber(out, frame.cursorStyle);
    out += " q";
    cursorStyle_ = frame.cursorStyle;
  }
  if (static_cast<int>(frame.cursorVisible) != cursorVisible_) {
    out += frame.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = frame.cursorVisible;
  }
  if (out.size() == empty) {
    out.resize(start);
    return;
  }
  if (!form_.ansiBbs) out += EndUpdate;
}

}  // namespace pc
