#include "scroll_finder.h"

#include <array>

namespace pc {

bool NeedsMargins(const Scroll& scroll, int terminalRows) {
  // A line feed on the frame's last row scrolls the whole screen only where that row is the
  // terminal's last.
  return scroll.top > 0 || scroll.bottom < TerminalRows - 1 || terminalRows != TerminalRows;
}

std::optional<Scroll> FindScroll(const EncodedScreen& wanted, const EncodedScreen& shown,
                                 bool bandsAllowed, int terminalRows) {
  // The cells of the wanted row that the shown row already has.
  auto MatchingCells = [&](int row, int shownRow) {
    const EncodedCell* want = wanted.data() + row * TerminalColumns;
    const EncodedCell* have = shown.data() + shownRow * TerminalColumns;
    int same = 0;
    for (int column = 0; column < TerminalColumns; ++column) same += want[column] == have[column];
    return same;
  };
  // The cells each row keeps where nothing moves.
  std::array<int, TerminalRows> kept{};
  int changedRows = 0;
  for (int row = 0; row < TerminalRows; ++row) {
    kept[row] = MatchingCells(row, row);
    changedRows += kept[row] < TerminalColumns;
  }
  // Moving rows pays only where a row takes another's place and a row comes in.
  if (changedRows < 2) return std::nullopt;
  auto fingerprint = [](const EncodedCell* cells) {
    uint64_t hash = 14695981039346656037u;
    for (int column = 0; column < TerminalColumns; ++column) {
      for (uint32_t part : {uint32_t{cells[column].character}, cells[column].foreground,
                            cells[column].background}) {
        hash = (hash ^ part) * 1099511628211u;
      }
    }
    return hash;
  };
  std::array<uint64_t, TerminalRows> wantedRows{};
  std::array<uint64_t, TerminalRows> sentRows{};
  for (int row = 0; row < TerminalRows; ++row) {
    wantedRows[row] = fingerprint(wanted.data() + row * TerminalColumns);
    sentRows[row] = fingerprint(shown.data() + row * TerminalColumns);
  }
  // The cost of the scroll itself, in cells to send: the line feeds and a move; a band also sets
  // and clears its margins.
  constexpr int ScreenScrollCost = 8;
  constexpr int BandScrollCost = 24;
  int bestGain = 0;
  Scroll best{};
  for (int count = 1; count < TerminalRows; ++count) {
    // Only a distance at which some changed row finds its new content is worth weighing.
    bool found = false;
    for (int row = 0; row + count < TerminalRows && !found; ++row) {
      found = kept[row] < TerminalColumns && wantedRows[row] == sentRows[row + count];
    }
    if (!found) continue;
    // Sums from the top: what the rows win by taking the row count below, and what they keep.
    std::array<int, TerminalRows + 1> won{};
    std::array<int, TerminalRows + 1> keeps{};
    for (int row = 0; row < TerminalRows; ++row) {
      int moved = row + count < TerminalRows ? MatchingCells(row, row + count) : 0;
      won[row + 1] = won[row] + moved - kept[row];
      keeps[row + 1] = keeps[row] + kept[row];
    }
    // The band top..bottom: its rows down to bottom - count take the rows below them, its last
    // count rows lose what they kept.
    for (int top = 0; top + count < TerminalRows; ++top) {
      for (int bottom = top + count; bottom < TerminalRows; ++bottom) {
        int firstIn = bottom - count + 1;
        bool band = NeedsMargins({top, bottom, count}, terminalRows);
        if (band && !bandsAllowed) continue;
        int gain = won[firstIn] - won[top] - (keeps[bottom + 1] - keeps[firstIn]) -
                   (band ? BandScrollCost : ScreenScrollCost);
        if (gain > bestGain) {
          bestGain = gain;
          best = {top, bottom, count};
        }
      }
    }
  }
  if (bestGain <= 0) return std::nullopt;
  return best;
}

}  // namespace pc
