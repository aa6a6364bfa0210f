#include "../scroll_finder.h"

#include <gtest/gtest.h>

#include <optional>

namespace pc {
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

// Rows top..bottom of shown, moved up by count: what the terminal shows after that scroll, the
// rows coming in given new text.
EncodedScreen Scrolled(const EncodedScreen& shown, int top, int bottom, int count) {
  EncodedScreen screen = shown;
  EncodedScreen fresh = Numbered(1000);
  for (int row = top; row <= bottom; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      screen[row * TerminalColumns + column] =
          row + count <= bottom ? shown[(row + count) * TerminalColumns + column]
                                : fresh[row * TerminalColumns + column];
    }
  }
  return screen;
}

TEST(ScrollFinder, FindsTheScrollThatMakesTheWantedScreenOrNone) {
  struct Case {
    const char* what;
    int top, bottom, count;  // the move the wanted screen is made by; count 0: none
    bool bandsAllowed;
    int terminalRows;
    std::optional<Scroll> expected;
  };
  const Case cases[] = {
      {"the same screen", 0, 24, 0, true, 25, std::nullopt},
      {"the whole screen up a line", 0, 24, 1, true, 25, Scroll{0, 24, 1}},
      {"the whole screen up three lines", 0, 24, 3, false, 25, Scroll{0, 24, 3}},
      {"a band of rows", 4, 17, 2, true, 25, Scroll{4, 17, 2}},
      // Without margins the whole screen moves: the band's twelve rows gain more than the rows
      // around them lose.
      {"a band, where margins can't be set", 4, 17, 2, false, 25, Scroll{0, 24, 2}},
      {"a small band, where margins can't be set", 10, 13, 2, false, 25, std::nullopt},
      {"the whole screen on a taller terminal needs margins", 0, 24, 1, false, 40, std::nullopt},
      {"the whole screen on a taller terminal, with margins", 0, 24, 1, true, 40,
       Scroll{0, 24, 1}},
      {"only the last row new", 24, 24, 1, true, 25, std::nullopt},
  };
  EncodedScreen shown = Numbered(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncodedScreen wanted = c.count > 0 ? Scrolled(shown, c.top, c.bottom, c.count) : shown;
    std::optional<Scroll> found = FindScroll(wanted, shown, c.bandsAllowed, c.terminalRows);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->top, c.expected->top);
      EXPECT_EQ(found->bottom, c.expected->bottom);
      EXPECT_EQ(found->count, c.expected->count);
    }
  }
}

}  // namespace
}  // namespace pc
