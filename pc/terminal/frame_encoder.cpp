/*
 * Compares each wanted cell with what the terminal was last sent and appends output for the
 * differences alone. For a changed cell, Encode has MoveTo place the cursor and SetPen set the
 * colours, then writes the character. The remembered cells, pen and position mirror the terminal,
 * so the output must reach it complete and in order; once something else has altered the screen,
 * Invalidate must come before the next Encode.
 */
#include "frame_encoder.h"

#include "cp437.h"

namespace pc {

namespace {

constexpr std::string_view BeginUpdate = "\x1b[?2026h";
constexpr std::string_view EndUpdate = "\x1b[?2026l";

// Glyphs that show no foreground, and the one that shows no background.
bool IsBlank(uint8_t character) { return character == 0 || character == ' ' || character == 255; }
constexpr uint8_t FullBlock = 0xDB;

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendForward(std::string& out, int count) {
  out += "\x1b[";
  if (count > 1) AppendNumber(out, count);
  out += 'C';
}

}  // namespace

// Colours are reduced to the terminal's depth before comparing, so RGB values that end as the same
// terminal colour cause no output. A space whose foreground alone changes also compares equal and
// is not sent again.
FrameEncoder::SentCell FrameEncoder::ToSent(const TerminalCell& cell) const {
  SentCell sent{cell.character, TerminalColour(depth_, cell.foreground),
                TerminalColour(depth_, cell.background)};
  if (IsBlank(cell.character)) sent.foreground = NoColour;
  if (cell.character == FullBlock) sent.background = NoColour;
  return sent;
}

bool FrameEncoder::MatchesPen(const SentCell& cell) const {
  return (cell.foreground == NoColour || cell.foreground == penForeground_) &&
         (cell.background == NoColour || cell.background == penBackground_);
}

// Builds the absolute move first and replaces it only by a strictly shorter relative one. From
// column 10 to 20 in row 5, the absolute form takes 7 bytes and the forward move 5.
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
        // The cells in the gap already show what sent_ holds, so writing them again changes
        // nothing on the screen and just carries the cursor along.
        rewrite = MatchesPen(sent_[row * TerminalColumns + c]);
      }
      if (rewrite) {
        for (int c = column_; c < column; ++c) {
          AppendCp437(candidate, sent_[row * TerminalColumns + c].character);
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
      // From column 12 of row 3 to column 0 of row 4 this needs only a line feed and a carriage
      // return, 2 bytes against 4. Upward moves have no candidate and stay absolute.
      if (column > from) AppendForward(candidate, column - from);
    }
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  }
  out += best;
  column_ = column;
  row_ = row;
}

void FrameEncoder::SetPen(const SentCell& cell, std::string& out) {
  bool foreground = cell.foreground != NoColour && cell.foreground != penForeground_;
  bool background = cell.background != NoColour && cell.background != penBackground_;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) {
    AppendColourParameters(out, depth_, cell.foreground, false);
    penForeground_ = cell.foreground;
  }
  if (background) {
    if (foreground) out += ';';
    AppendColourParameters(out, depth_, cell.background, true);
    penBackground_ = cell.background;
  }
  out += 'm';
}

void FrameEncoder::Encode(const TerminalFrame& frame, std::string& out) {
  size_t start = out.size();
  out += BeginUpdate;
  // Marks the length after the opening mark: if nothing is added beyond it, the mark is cut off
  // again and the caller's earlier text stays.
  size_t empty = out.size();
  if (!valid_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    // The reset leaves the terminal's default colours, which match no known pen, so the first
    // visible colour is sent.
    penForeground_ = penBackground_ = NoColour;
    column_ = row_ = 0;
    // A cleared screen still has to be painted: every cell differs from what is remembered.
    for (SentCell& cell : sent_) cell = {0xFF, NoColour - 1, NoColour - 1};
    valid_ = true;
  }
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      int index = row * TerminalColumns + column;
      SentCell cell = ToSent(frame.cells[index]);
      if (cell == sent_[index]) continue;
      MoveTo(column, row, out);
      SetPen(cell, out);
      AppendCp437(out, cell.character);
      sent_[index] = cell;
      // After the last column the terminal may wait to wrap: the position is not known.
      column_ = column + 1 < TerminalColumns ? column + 1 : Unknown;
    }
  }
  // Painting moves the terminal's cursor, so it is placed last; a hidden one may stay where
  // painting left it.
  if (frame.cursorVisible) MoveTo(frame.cursorColumn, frame.cursorRow, out);
  if (frame.cursorStyle != cursorStyle_) {
    out += "\x1b[";
    AppendNumber(out, frame.cursorStyle);
    out += " q";
    cursorStyle_ = frame.cursorStyle;
  }
  // Compared as int because Unknown equals neither 0 nor 1: after Invalidate the state is sent
  // either way.
  if (static_cast<int>(frame.cursorVisible) != cursorVisible_) {
    out += frame.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = frame.cursorVisible;
  }
  if (out.size() == empty) {
    out.resize(start);
    return;
  }
  out += EndUpdate;
}

}  // namespace pc
