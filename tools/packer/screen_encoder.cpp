#include "tools/packer/screen_encoder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace tools::packer {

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

// The stream as a sequence of items: the cells of each row (their grid index), then its row end.
// A full row's end may wait: the position is already at the next row, so a run can go on into it
// and the waiting new-row codes are written together at the next row end. Each row still costs
// its one new-row code.
constexpr int RowEnd = -1;
constexpr int FullRowEnd = -2;

std::vector<int> StreamItems(const ArtGrid& grid) {
  int lastRow = -1;
  for (int row = 0; row < Rows; ++row)
    if (LastWritten(grid, row) >= 0) lastRow = row;
  std::vector<int> items;
  for (int row = 0; row <= lastRow; ++row) {
    for (int column = 0; column <= LastWritten(grid, row); ++column)
      items.push_back(row * Columns + column);
    items.push_back(LastWritten(grid, row) == Columns - 1 ? FullRowEnd : RowEnd);
  }
  return items;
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

using Arrivals = std::array<Arrival, States>;
using Readies = std::array<Ready, States>;

// The cheapest cost of every item in every attribute: on arrival, and after any colour codes.
struct Search {
  const ArtGrid& grid;
  EncodeOptions options;
  std::vector<int> items;
  std::vector<Arrivals> arrived;  // one more than the items: the end of the stream
  std::vector<Readies> ready;
};

// Whether painting the item in the attribute shows the cell as the art has it.
bool Matches(const Search& search, int item, int state) {
  if (item < 0) return false;
  const ArtCell& cell = search.grid[item];
  if (cell.character == ' ' && !search.options.exactBlanks)
    return (cell.attribute & 0xF0) == (state & 0xF0);
  return cell.attribute == state;
}

// Each attribute as reached on arrival or through colour codes from another; one pass per
// component (foreground, background, blink), each code costing one byte.
Readies AfterColourCodes(const Arrivals& arrived) {
  Readies here;
  for (int s = 0; s < States; ++s)
    if (arrived[s].cost != Unreached) here[s] = {arrived[s].cost, static_cast<uint8_t>(s)};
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
  return here;
}

// Every step that can start at item i in attribute s: a new-row code at a row end, else a literal
// and each length of blank or character run, a run crossing the waiting ends of full rows.
void StepsFrom(Search& search, size_t i, int s) {
  uint32_t cost = search.ready[i][s].cost;
  auto reach = [&](size_t to, uint32_t total, Step step) {
    Arrival& arrival = search.arrived[to][s];
    if (total < arrival.cost) arrival = {total, static_cast<int>(i), step};
  };
  const std::vector<int>& items = search.items;
  int item = items[i];
  if (item < 0) {
    reach(i + 1, cost + 1, Step::NewRow);
    return;
  }
  if (!Matches(search, item, s)) return;
  uint8_t character = search.grid[item].character;
  if (character >= 32) reach(i + 1, cost + 1, Step::Literal);
  uint32_t waiting = 0;
  int cells = 0;
  for (size_t k = 1; i + k <= items.size() && cells < LongestRun; ++k) {
    int next = items[i + k - 1];
    if (next == FullRowEnd && k > 1) {
      ++waiting;
      continue;
    }
    if (!Matches(search, next, s) || search.grid[next].character != character) break;
    ++cells;
    reach(i + k, cost + waiting + (character == ' ' ? 2 : 3),
          character == ' ' ? Step::Blanks : Step::Run);
  }
}

void FindCheapest(Search& search) {
  size_t count = search.items.size();
  search.arrived.assign(count + 1, Arrivals{});
  search.ready.assign(count, Readies{});
  search.arrived[0][StartAttribute] = {2, -1, Step::None};  // the two leading colour codes
  for (size_t i = 0; i < count; ++i) {
    search.ready[i] = AfterColourCodes(search.arrived[i]);
    for (int s = 0; s < States; ++s)
      if (search.ready[i][s].cost != Unreached) StepsFrom(search, i, s);
  }
}

// A step of the cheapest stream, from item to item, and the attributes around its colour codes.
struct Taken {
  int from;
  int to;
  Step step;
  uint8_t before;
  uint8_t after;
};

// Walks back from the cheapest end; the steps come out in stream order.
std::vector<Taken> CheapestSteps(const Search& search) {
  int count = static_cast<int>(search.items.size());
  const Arrivals& end = search.arrived[count];
  int state = 0;
  for (int s = 0; s < States; ++s)
    if (end[s].cost < end[state].cost) state = s;
  std::vector<Taken> taken;
  for (int at = count; at > 0;) {
    const Arrival& arrival = search.arrived[at][state];
    uint8_t origin = search.ready[arrival.from][state].origin;
    taken.push_back({arrival.from, at, arrival.step, origin, static_cast<uint8_t>(state)});
    at = arrival.from;
    state = origin;
  }
  std::reverse(taken.begin(), taken.end());
  return taken;
}

void EmitColourCodes(std::vector<uint8_t>& out, uint8_t from, uint8_t to) {
  if ((from & 0x0F) != (to & 0x0F)) out.push_back(to & 0x0F);
  if ((from & 0x70) != (to & 0x70)) out.push_back(static_cast<uint8_t>(16 + ((to >> 4) & 7)));
  if ((from & 0x80) != (to & 0x80)) out.push_back(BlinkCode);
}

// A run that crossed the ends of full rows leaves their new-row codes waiting for the next
// new-row step, which writes them all.
void EmitStep(std::vector<uint8_t>& out, const Search& search, const Taken& t,
              size_t& waitingRows) {
  int length = 0;
  for (int i = t.from; i < t.to; ++i) {
    if (search.items[i] >= 0) {
      ++length;
    } else if (t.step != Step::NewRow) {
      ++waitingRows;
    }
  }
  int item = search.items[t.from];
  uint8_t character = item >= 0 ? search.grid[item].character : 0;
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
  Search search{grid, options, StreamItems(grid), {}, {}};
  FindCheapest(search);
  std::vector<uint8_t> out = {15, 16};
  size_t waitingRows = 0;
  for (const Taken& t : CheapestSteps(search)) {
    EmitColourCodes(out, t.before, t.after);
    EmitStep(out, search, t, waitingRows);
  }
  return out;
}

}  // namespace tools::packer
