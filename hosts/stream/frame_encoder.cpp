#include "hosts/stream/frame_encoder.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace hosts {

using pc::ColumnSpan;
using pc::RowSpans;

namespace {

constexpr std::string_view BeginUpdate = "\x1b[?2026h";
// What a clear of the screen costs, in cells: it can pay only where more cells than that change.
constexpr int ClearCost = 8;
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

uint32_t FrameEncoder::ColourOf(Rgb colour) {
  if (colourNumbers_ || form_.depth == ColourDepth::TrueColour) return colour;
  Nearest& slot = nearest_[(colour * 2654435761u) >> 26];
  if (!slot.known || slot.colour != colour)
    slot = {true, colour, TerminalColour(form_.depth, colour)};
  return slot.terminal;
}

FrameEncoder::SentCell FrameEncoder::ToSent(const TerminalCell& cell) {
  SentCell sent{cell.character, ColourOf(cell.foreground), ColourOf(cell.background)};
  if (IsBlank(cell.character)) sent.foreground = NoColour;
  if (cell.character == FullBlock) sent.background = NoColour;
  return sent;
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
        rewrite = PenDraws(pen_, cell) && !dialect_->mayBeDropped(cell.character, form_);
      }
      if (rewrite) {
        for (int c = column_; c < column; ++c) {
          dialect_->appendCharacter(candidate, sent_[row * TerminalColumns + c].character, form_);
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

void FrameEncoder::SetPen(const SentCell& cell, std::string& out) {
  dialect_->setPen(pen_, cell, form_, out);
}

FrameEncoder::SentCell FrameEncoder::BlankFor(int firstRow, int rows) {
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
  for (size_t i = 0; i < static_cast<size_t>(rows_ * TerminalColumns); ++i) {
    if (wanted_[i] == sent_[i]) {
      gain -= wanted_[i] != blank;
    } else {
      gain += wanted_[i] == blank;
    }
  }
  return gain > 0;
}

void FrameEncoder::SendScroll(const Scroll& scroll, std::string& out) {
  bool band = NeedsMargins(scroll, terminalRows_, rows_);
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
  int firstIn = scroll.down ? scroll.top : scroll.bottom - scroll.count + 1;
  SentCell blank = BlankFor(firstIn, scroll.count);
  if (blank != UnknownCell) SetPen(blank, out);
  // A line feed on the bottom margin moves the rows above it up; a reverse index on the top
  // margin moves the rows below it down.
  MoveTo(column_ == Unknown ? 0 : column_, scroll.down ? scroll.top : scroll.bottom, out);
  for (int i = 0; i < scroll.count; ++i) out += scroll.down ? "\x1bM" : "\n";
  if (band) {
    out += "\x1b[r";
    column_ = row_ = Unknown;
  }
  SentCell* rows = sent_.data();
  auto moveRow = [&](int row) {
    SentCell* to = rows + row * TerminalColumns;
    int from = scroll.down ? row - scroll.count : row + scroll.count;
    if (from >= scroll.top && from <= scroll.bottom) {
      std::copy_n(rows + from * TerminalColumns, TerminalColumns, to);
    } else {
      std::fill_n(to, TerminalColumns, blank);
    }
  };
  // Each row is taken before it is overwritten.
  if (scroll.down) {
    for (int row = scroll.bottom; row >= scroll.top; --row) moveRow(row);
  } else {
    for (int row = scroll.top; row <= scroll.bottom; ++row) moveRow(row);
  }
}

void FrameEncoder::ForgetEntries(uint16_t entries) {
  if (!colourNumbers_ || entries == 0) return;
  auto shows = [entries](uint32_t colour) { return colour < 16 && (entries >> colour & 1); };
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      SentCell& cell = sent_[row * TerminalColumns + column];
      if (!shows(cell.foreground) && !shows(cell.background)) continue;
      cell = UnknownCell;
      forgotten_[row].Add(column, column);
    }
  }
}

// Moving rows pays only where one row takes another's place and another comes in: two rows
// changed at least, one of them to what another row shows now.
bool FrameEncoder::RowMoved(const std::bitset<TerminalRows>& changedRows) const {
  if (changedRows.count() < 2) return false;
  for (int row = 0; row < rows_; ++row) {
    if (!changedRows[static_cast<size_t>(row)]) continue;
    const SentCell* wanted = wanted_.data() + row * TerminalColumns;
    for (int other = 0; other < rows_; ++other) {
      const SentCell* shown = sent_.data() + other * TerminalColumns;
      if (other != row && std::equal(wanted, wanted + TerminalColumns, shown)) return true;
    }
  }
  return false;
}

RowSpans FrameEncoder::TakeFrame(const TerminalFrame& frame, int firstRow,
                                 const RowSpans& changed) {
  // Where the view has moved, the terminal's rows hold other rows of the screen.
  bool all = !cellsKnown_ || firstRow != firstRow_;
  cellsKnown_ = true;
  firstRow_ = firstRow;
  RowSpans differ = forgotten_;
  forgotten_ = {};
  const TerminalCell* cells = frame.cells.data() + firstRow * TerminalColumns;
  for (int row = 0; row < rows_; ++row) {
    ColumnSpan span = all ? ColumnSpan{0, TerminalColumns - 1} : changed[firstRow + row];
    int last = std::min(span.last, TerminalColumns - 1);
    for (int column = span.first; column <= last; ++column) {
      int i = row * TerminalColumns + column;
      if (all || !(cells[i] == lastCells_[i])) {
        wanted_[i] = ToSent(cells[i]);
        lastCells_[i] = cells[i];
      }
    }
    differ[row].Add(span);
  }
  return differ;
}

void FrameEncoder::Encode(const TerminalFrame& frame, std::string& out) {
  RowSpans all;
  for (ColumnSpan& span : all) span.Add(0, TerminalColumns - 1);
  Encode(frame, all, out);
}

void FrameEncoder::Encode(const TerminalFrame& frame, const RowSpans& changed, std::string& out) {
  size_t start = out.size();
  if (dialect_->modernControls) out += BeginUpdate;
  size_t empty = out.size();
  // A view of another height is another screen: what the terminal shows below or in it is not
  // known.
  int rows = std::clamp(frame.rows, 1, TerminalRows);
  int firstRow = std::clamp(frame.firstRow, 0, TerminalRows - rows);
  if (rows != rows_) {
    Invalidate();
    rows_ = rows;
  }
  if (frame.colourNumbers != colourNumbers_) {
    colourNumbers_ = frame.colourNumbers;
    cellsKnown_ = false;
  }
  // Outside these spans the terminal shows what is wanted already.
  RowSpans differ = TakeFrame(frame, firstRow, changed);
  int changedCells = 0;
  std::bitset<TerminalRows> changedRows;
  for (int row = 0; row < rows_; ++row) {
    int before = changedCells;
    for (int column = differ[row].first; column <= differ[row].last; ++column) {
      int index = row * TerminalColumns + column;
      changedCells += wanted_[index] != sent_[index];
    }
    changedRows[static_cast<size_t>(row)] = changedCells > before;
  }
  auto everyRow = [&](int top, int bottom) {
    for (int row = top; row <= bottom; ++row) differ[row].Add(0, TerminalColumns - 1);
  };
  if (!valid_) {
    out += "\x1b[0m";
    pen_ = {};
    // Without background erase a cleared screen still has to be painted: every cell differs from
    // what is remembered.
    SentCell blank = BlankFor(0, rows_);
    if (blank != UnknownCell) SetPen(blank, out);
    out += "\x1b[H\x1b[2J";
    column_ = row_ = 0;
    sent_.fill(blank);
    everyRow(0, rows_ - 1);
    valid_ = true;
  } else if (std::optional<Scroll> scroll =
                 RowMoved(changedRows)
                     ? FindScroll(wanted_, sent_, dialect_->modernControls, terminalRows_, rows_)
                     : std::nullopt) {
    SendScroll(*scroll, out);
    everyRow(scroll->top, scroll->bottom);
  } else if (changedCells > ClearCost) {
    if (SentCell blank = BlankFor(0, rows_); blank != UnknownCell && ClearPays(blank)) {
      SetPen(blank, out);
      out += "\x1b[2J";
      sent_.fill(blank);
      everyRow(0, rows_ - 1);
    }
  }
  for (int row = 0; row < rows_; ++row) {
    for (int column = differ[row].first; column <= differ[row].last; ++column) {
      int index = row * TerminalColumns + column;
      const SentCell& cell = wanted_[index];
      if (cell == sent_[index]) continue;
      MoveTo(column, row, out);
      SetPen(cell, out);
      dialect_->appendCharacter(out, cell.character, form_);
      sent_[index] = cell;
      // After the last column the terminal may wait to wrap, and after a glyph it may have
      // dropped it is one column short: the position is not known.
      bool known = column + 1 < TerminalColumns && !dialect_->mayBeDropped(cell.character, form_);
      column_ = known ? column + 1 : Unknown;
    }
  }
  int cursorRow = frame.cursorRow - firstRow;
  bool cursorVisible = frame.cursorVisible && cursorRow >= 0 && cursorRow < rows_;
  if (cursorVisible) MoveTo(frame.cursorColumn, cursorRow, out);
  if (frame.cursorStyle != cursorStyle_ && dialect_->modernControls) {
    out += "\x1b[";
    AppendNumber(out, frame.cursorStyle);
    out += " q";
    cursorStyle_ = frame.cursorStyle;
  }
  if (static_cast<int>(cursorVisible) != cursorVisible_) {
    out += cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = cursorVisible;
  }
  if (out.size() == empty) {
    out.resize(start);
    return;
  }
  if (dialect_->modernControls) out += EndUpdate;
}

}  // namespace hosts
