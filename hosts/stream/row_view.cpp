/*
 * Picks which band of screen rows a shorter terminal shows. A row test finds the rows with visible
 * content; the chooser fits them all in one band if it can, and otherwise scores every possible
 * start.
 */
#include "hosts/stream/row_view.h"

#include <algorithm>
#include <cstdlib>

namespace hosts {

int ChooseViewTop(const RowFacts& facts, int rows, int top) {
  int lastTop = TerminalRows - std::clamp(rows, 1, TerminalRows);
  top = std::clamp(top, 0, lastTop);
  int first = -1;
  int last = -1;
  // The cursor shows on its row, blank or not.
  for (int row = 0; row < TerminalRows; ++row) {
    if (!facts.shows[row] && row != facts.cursorRow) continue;
    if (first < 0) first = row;
    last = row;
  }
  if (first < 0) return top;
  // The bands that hold every row that shows something start from low to high.
  int low = std::max(0, last - rows + 1);
  int high = std::min(first, lastTop);
  // With 10 rows and content on rows 3 to 11, low is 2 and high 3, so a top of 0 moves only to 2.
  if (low <= high) return std::clamp(top, low, high);
  auto worth = [&](int start) {
    int changed = 0;
    // Stays within the array: a band of all the rows has already returned above, and start never
    // exceeds lastTop.
    for (int row = start; row < start + rows; ++row) changed += facts.changed[row];
    // The cursor outweighs every change.
    bool cursorInSight = facts.cursorRow >= start && facts.cursorRow < start + rows;
    return cursorInSight ? changed + TerminalRows : changed;
  };
  int best = top;
  for (int start = 0; start <= lastTop; ++start) {
    int better = worth(start) - worth(best);
    // A tie goes to the start nearer top; at equal distance the lower one, tried first, stays.
    if (better > 0 || (better == 0 && std::abs(start - top) < std::abs(best - top))) best = start;
  }
  return best;
}

bool RowShows(const TerminalFrame& frame, int row) {
  const TerminalCell* cells = frame.cells.data() + row * TerminalColumns;
  return std::any_of(cells, cells + TerminalColumns, [](const TerminalCell& cell) {
    bool glyph = cell.character != 0 && cell.character != ' ' && cell.character != 255;
    // A blank on a coloured background counts, a black glyph on black does not.
    return cell.background != 0 || (glyph && cell.foreground != 0);
  });
}

}  // namespace hosts
