#include "hosts/stream/scroll_finder.h"

#include <gtest/gtest.h>

#include <optional>

namespace hosts {
namespace {

// Every cell of every row different from the cell above and below it, so that a row is found
// only where it really is.
EncodedScreen Numbered(int firstNumber) {
  EncodedScreen screen{};
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      int number = (firstNumber + row) * 7 + column;
      screen[row * TerminalColumns + column] = {static_cast<uint8_t>('!' + number % 90), 7,
                                                static_cast<uint32_t>(number / 90 % 8)};
    }
  }
  return screen;
}

// Rows top..bottom of shown, moved up (or down) by count: what the terminal shows after that
// scroll, the rows coming in given new text.
EncodedScreen Scrolled(const EncodedScreen& shown, int top, int bottom, int count, bool down) {
  EncodedScreen screen = shown;
  EncodedScreen fresh = Numbered(1000);
  for (int row = top; row <= bottom; ++row) {
    int from = down ? row - count : row + count;
    for (int column = 0; column < TerminalColumns; ++column) {
      screen[row * TerminalColumns + column] = from >= top && from <= bottom
                                                   ? shown[from * TerminalColumns + column]
                                                   : fresh[row * TerminalColumns + column];
    }
  }
  return screen;
}

TEST(ScrollFinder, FindsTheScrollThatMakesTheWantedScreenOrNone) {
  struct Case {
    const char* what;
    int top, bottom, count;  // the move the wanted screen is made by; count 0: none
    bool down;
    bool modern;
    int terminalRows;
    int rows;  // the rows the frame takes on the terminal
    std::optional<Scroll> expected;
  };
  const Case cases[] = {
      {"the same screen", 0, 24, 0, false, true, 25, 25, std::nullopt},
      {"the whole screen up a line", 0, 24, 1, false, true, 25, 25, Scroll{0, 24, 1}},
      {"the whole screen up three lines", 0, 24, 3, false, false, 25, 25, Scroll{0, 24, 3}},
      {"a band of rows", 4, 17, 2, false, true, 25, 25, Scroll{4, 17, 2}},
      // Without margins the whole screen moves: the band's twelve rows gain more than the rows
      // around them lose.
      {"a band, where margins can't be set", 4, 17, 2, false, false, 25, 25, Scroll{0, 24, 2}},
      {"a small band, where margins can't be set", 10, 13, 2, false, false, 25, 25, std::nullopt},
      {"the whole screen on a taller terminal needs margins", 0, 24, 1, false, false, 40, 25,
       std::nullopt},
      {"the whole screen on a taller terminal, with margins", 0, 24, 1, false, true, 40, 25,
       Scroll{0, 24, 1}},
      {"only the last row new", 24, 24, 1, false, true, 25, 25, std::nullopt},
      {"the whole screen down a line", 0, 24, 1, true, true, 25, 25, Scroll{0, 24, 1, true}},
      {"a band down two lines", 3, 20, 2, true, true, 25, 25, Scroll{3, 20, 2, true}},
      {"down, on a terminal that has no reverse index", 0, 24, 1, true, false, 25, 25,
       std::nullopt},
      // A view of 24 rows on a terminal of 24 moves as a whole screen does, margins or not.
      {"a view of 24 rows up a line", 0, 23, 1, false, false, 24, 24, Scroll{0, 23, 1}},
      {"a view of 24 rows down a line", 0, 23, 1, true, true, 24, 24, Scroll{0, 23, 1, true}},
      {"a view of 24 rows on a taller terminal", 0, 23, 1, true, false, 30, 24, std::nullopt},
  };
  EncodedScreen shown = Numbered(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncodedScreen wanted = c.count > 0 ? Scrolled(shown, c.top, c.bottom, c.count, c.down) : shown;
    std::optional<Scroll> found = FindScroll(wanted, shown, c.modern, c.terminalRows, c.rows);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->top, c.expected->top);
      EXPECT_EQ(found->bottom, c.expected->bottom);
      EXPECT_EQ(found->count, c.expected->count);
      EXPECT_EQ(found->down, c.expected->down);
    }
  }
}

}  // namespace
}  // namespace hosts
