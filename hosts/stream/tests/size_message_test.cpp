#include "hosts/stream/size_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosts {
namespace {

TEST(SizeMessage, TheTextIsWrappedAtSpacesToTheWindow) {
  struct Case {
    const char* what;
    const char* text;
    int columns, rows;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one line", "Make it larger.", 40, 20, {"Make it larger."}},
      {"a line that just fits", "abc def", 7, 5, {"abc def"}},
      {"broken at the last space that fits", "abc def ghi", 9, 5, {"abc def", "ghi"}},
      {"a word longer than a line is cut", "abcdefghij kl", 4, 5, {"abcd", "kl"}},
      {"runs of spaces count as one", "a   b", 10, 5, {"a b"}},
      {"no more lines than rows", "aa bb cc dd", 2, 3, {"aa", "bb", "cc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WrapToWindow(c.text, c.columns, c.rows), c.lines);
  }
}

// Cleared in the terminal's own colours, the lines apart without a new line after the last, which
// would scroll a window just large enough.
TEST(SizeMessage, TheBytesClearTheWindowAndEndWithoutANewLine) {
  EXPECT_EQ(SizeMessageBytes("abc def", 3, 2, false), "\x1b[0m\x1b[H\x1b[2J\x1b[?25labc\r\ndef");
  EXPECT_EQ(SizeMessageBytes("abc", 3, 2, true), "\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?25labc");
}

}  // namespace
}  // namespace hosts
