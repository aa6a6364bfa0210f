#include "screen_encoder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace packer {

namespace {

constexpr uint8_t NewRowCode = 24;
constexpr uint8_t BlanksCode = 25;
constexpr uint8_t RunCode = 26;
constexpr uint8_t BlinkCode = 27;
constexpr int LongestRun = 256;
constexpr int States = 256;  // every attribute the decoder can hold
constexpr uint32_t Unreached = std::numeric_limits<uint32_t>::max();
constexpr uint8_t StartAttribute = 0x0F;  // after the leading foreground 15, background 0

int LastWritten(const ArtGrid& grid, int row) {
  for (int column = Columns - 1; column >= 0; --column)
    if (grid[row * Columns + column].written) return column;
  return -1;
}

enum class Step : uint8_t { None, NewRow, Literal, Blanks, Run };

// How the cheapest stream reached an item in a given attribute.
struct Arrival {
  uint32_t cost = Unreached;
  int from = -1;  // the item the step started at
  Step step = Step::None;
};

struct Ready {
  uint32_t cost = Unreached;
  uint8_t origin = 0;  // the attribute before the colour codes that led here
};

void EmitColourCodes(std::vector<uint8_t>& out, uint8_t from, uint8_t to) {
  if ((from & 0x0F) != (to & 0x0F)) out.push_back(to & 0x0F);
  if ((from & 0x70) != (to & 0x70)) out.push_back(static_cast<uint8_t>(16 + ((to >> 4) & 7)));
  if ((from & 0x80) != (to & 0x80)) out.push_back(BlinkCode);
}

}  // namespace

void CheckPaintable(const ArtGrid& grid) {
  for (int row = 0; row < Rows; ++row) {
    int last = LastWritten(grid, row);
    for (int column = 0; column < last; ++column)
      if (!grid[row * Columns + column].written)
        throw PackError("row " + std::to_string(row + 1) + ", column " +
                        std::to_string(column + 1) +
                        " is never written, but a later cell of the row is; a packed row "
                        "paints from column 1 and cannot skip a cell");
  }
}

std::vector<uint8_t> EncodeScreen(const ArtGrid& grid, EncodeOptions options) {
  CheckPaintable(grid);
  // The stream as a sequence of items: the cells of each row, then its new-row code (-1).
  std::vector<int> items;
  int lastRow = -1;
  for (int row = 0; row < Rows; ++row)
    if (LastWritten(grid, row) >= 0) lastRow = row;
  // A full row's new-row code (-2) may wait: the position is already at the next row, so a run
  // can go on into it and the waiting codes are written together at the next row end. Each row
  // still costs its one new-row code.
  for (int row = 0; row <= lastRow; ++row) {
    for (int column = 0; column <= LastWritten(grid, row); ++column)
      items.push_back(row * Columns + column);
    items.push_back(LastWritten(grid, row) == Columns - 1 ? -2 : -1);
  }
  auto matches = [&](int item, int state) {
    if (item < 0) return false;
    const ArtCell& cell = grid[item];
    if (cell.character == ' ' && !options.exactBlanks)
      return (cell.attribute & 0xF0) == (state & 0xF0);
    return cell.attribute == state;
  };

  // Cheapest cost of each item in each attribute: on arrival, and after any colour codes.
  size_t count = items.size();
  std::vector<std::array<Arrival, States>> arrived(count + 1);
  std::vector<std::array<Ready, States>> ready(count);
  arrived[0][StartAttribute] = {2, -1, Step::None};
  for (size_t i = 0; i < count; ++i) {
    auto& here = ready[i];
    for (int s = 0; s < States; ++s)
      if (arrived[i][s].cost != Unreached) here[s] = {arrived[i][s].cost, static_cast<uint8_t>(s)};
    // One pass per component: foreground, background, blink; each code costs one byte.
    auto relax = [&](int mask, int choices, int shift) {
      for (int s = 0; s < States; ++s) {
        if (here[s].cost == Unreached) continue;
        for (int c = 0; c < choices; ++c) {
          int t = (s & ~mask) | (c << shift);
          if (here[s].cost + 1 < here[t].cost) here[t] = {here[s].cost + 1, here[s].origin};
        }
      }
    };
    relax(0x0F, 16, 0);
    relax(0x70, 8, 4);
    relax(0x80, 2, 7);

    auto reach = [&](size_t to, int s, uint32_t cost, Step step) {
      if (cost < arrived[to][s].cost) arrived[to][s] = {cost, static_cast<int>(i), step};
    };
    for (int s = 0; s < States; ++s) {
      uint32_t cost = here[s].cost;
      if (cost == Unreached) continue;
      int item = items[i];
      if (item < 0) {
        reach(i + 1, s, cost + 1, Step::NewRow);
        continue;
      }
      if (!matches(item, s)) continue;
      uint8_t character = grid[item].character;
      if (character >= 32) reach(i + 1, s, cost + 1, Step::Literal);
      uint32_t waiting = 0;
      int cells = 0;
      for (size_t k = 1; i + k <= count && cells < LongestRun; ++k) {
        int next = items[i + k - 1];
        if (next == -2 && k > 1) {
          ++waiting;
          continue;
        }
        if (!matches(next, s) || grid[next].character != character) break;
        ++cells;
        reach(i + k, s, cost + waiting + (character == ' ' ? 2 : 3),
              character == ' ' ? Step::Blanks : Step::Run);
      }
    }
  }

  // Walk back from the cheapest end, collecting the steps, then write them out in order.
  int state = 0;
  for (int s = 0; s < States; ++s)
    if (arrived[count][s].cost < arrived[count][state].cost) state = s;
  struct Taken {
    int from;
    int to;
    Step step;
    uint8_t before;
    uint8_t after;
  };
  std::vector<Taken> taken;
  for (int at = static_cast<int>(count); at > 0;) {
    const Arrival& arrival = arrived[at][state];
    uint8_t origin = ready[arrival.from][state].origin;
    taken.push_back({arrival.from, at, arrival.step, origin, static_cast<uint8_t>(state)});
    at = arrival.from;
    state = origin;
  }
  std::reverse(taken.begin(), taken.end());
  std::vector<uint8_t> out = {15, 16};
  size_t waitingRows = 0;
  for (const Taken& t : taken) {
    EmitColourCodes(out, t.before, t.after);
    int length = 0;
    for (int i = t.from; i < t.to; ++i) {
      if (items[i] >= 0) {
        ++length;
      } else if (t.step != Step::NewRow) {
        ++waitingRows;
      }
    }
    uint8_t character = items[t.from] >= 0 ? grid[items[t.from]].character : 0;
    switch (t.step) {
      case Step::NewRow:
        out.insert(out.end(), waitingRows + 1, NewRowCode);
        waitingRows = 0;
        break;
      case Step::Literal:
        out.push_back(character);
        break;
      case Step::Blanks:
        out.insert(out.end(), {BlanksCode, static_cast<uint8_t>(length - 1)});
        break;
      case Step::Run:
        out.insert(out.end(), {RunCode, static_cast<uint8_t>(length - 1), character});
        break;
      case Step::None:
        break;
    }
  }
  return out;
}

}  // namespace packer
