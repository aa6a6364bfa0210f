#include "../startup_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

TEST(StartupReplies, CursorStyleAndDeviceAttributes) {
  struct Case {
    std::string bytes;
    bool complete;
    std::string cursorStyle;
    std::string otherInput;
  };
  const Case cases[] = {
      {"\x1bP1$r2 q\x1b\\\x1b[?62;22c", true, "\x1b[2 q", ""},
      {"\x1bP0$r\x1b\\\x1b[?1;2c", true, "", ""},    // the style request not understood
      {"\x1b[?1;2c", true, "", ""},                  // not answered at all
      {"\x1bP1$r2 q\x1b\\", false, "\x1b[2 q", ""},  // still waiting for the attributes
      {"\x1bP1$r2 q", false, "", ""},                // cut off
      {"x\x1bP1$r14 q\x1b\\y\x1b[?6c", true, "\x1b[14 q", "xy"},
      {"\x1bP1$r2;rm -rf q\x1b\\\x1b[?6c", true, "", ""},  // not a style: never echoed back
  };
  for (const Case& c : cases) {
    StartupReplies replies = ReadStartupReplies(c.bytes);
    EXPECT_EQ(replies.complete, c.complete) << testing::PrintToString(c.bytes);
    EXPECT_EQ(replies.cursorStyle, c.cursorStyle) << testing::PrintToString(c.bytes);
    EXPECT_EQ(replies.otherInput, c.otherInput) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace pc
