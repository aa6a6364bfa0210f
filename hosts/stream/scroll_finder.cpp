#include "hosts/stream/scroll_finder.h"

#include <array>

namespace hosts {

bool NeedsMargins(const Scroll& scroll, int terminalRows, int rows) {
  // A line feed on the frame's last row, or a reverse index on its first, moves the whole screen
  // only where the frame fills the terminal.
  return scroll.top > 0 || scroll.bottom < rows - 1 || terminalRows != rows;
}

std::optional<Scroll> FindScroll(const EncodedScreen& wanted, const EncodedScreen& shown,
                                 bool modern, int terminalRows, int rows) {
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
  for (int row = 0; row < rows; ++row) {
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
  for (int row = 0; row < rows; ++row) {
    wantedRows[row] = fingerprint(wanted.data() + row * TerminalColumns);
    sentRows[row] = fingerprint(shown.data() + row * TerminalColumns);
  }
  // The cost of the scroll itself, in cells to send: the line feeds and a move; a band also sets
  // and clears its margins.
  constexpr int ScreenScrollCost = 8;
  constexpr int BandScrollCost = 24;
  int bestGain = 0;
  Scroll best{};
  for (bool down : {false, true}) {
    if (down && !modern) continue;
    // The rows counted from the edge they move away from: from the top for a move up, from the
    // bottom for a move down, so that both are weighed alike.
    auto at = [&](int step) { return down ? rows - 1 - step : step; };
    for (int count = 1; count < rows; ++count) {
      // Only a distance at which some changed row finds its new content is worth weighing.
      bool found = false;
      for (int step = 0; step + count < rows && !found; ++step) {
        found =
            kept[at(step)] < TerminalColumns && wantedRows[at(step)] == sentRows[at(step + count)];
      }
      if (!found) continue;
      // Sums from the edge: what the rows win by taking the row count further on, and what they
      // keep.
      std::array<int, TerminalRows + 1> won{};
      std::array<int, TerminalRows + 1> keeps{};
      for (int step = 0; step < rows; ++step) {
        int moved = step + count < rows ? MatchingCells(at(step), at(step + count)) : 0;
        won[step + 1] = won[step] + moved - kept[at(step)];
        keeps[step + 1] = keeps[step] + kept[at(step)];
      }
      // The band first..last, counted from the edge: its rows up to last - count take the rows
      // further on, its last count rows lose what they kept.
      for (int first = 0; first + count < rows; ++first) {
        for (int last = first + count; last < rows; ++last) {
          int firstIn = last - count + 1;
          Scroll scroll =
              down ? Scroll{at(last), at(first), count, true} : Scroll{first, last, count, false};
          bool band = NeedsMargins(scroll, terminalRows, rows);
          if (band && !modern) continue;
          int gain = won[firstIn] - won[first] - (keeps[last + 1] - keeps[firstIn]) -
                     (band ? BandScrollCost : ScreenScrollCost);
          if (gain > bestGain) {
            bestGain = gain;
            best = scroll;
          }
        }
      }
    }
  }
  if (bestGain <= 0) return std::nullopt;
  return best;
}

}  // namespace hosts
