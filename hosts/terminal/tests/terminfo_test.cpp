/*
 * Reads the terminfo entry for xterm and checks that its key strings map to BIOS key words, with
 * the scan code in the high byte and zero in the low.
 */
#include "hosts/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace hosts {
namespace {

TEST(Terminfo, KeyStringsCarryTheirKeysWords) {
  ASSERT_EQ(setenv("TERM", "xterm", 1), 0);
  TerminfoFacts facts = ReadTerminfo();
  auto wordOf = [&](const std::string& bytes) -> int {
    for (const TerminalKeyString& key : facts.keys) {
      if (key.bytes == bytes) return key.keyword;
    }
    // No expected word is negative, so a missing string fails its check.
    return -1;
  };
  EXPECT_EQ(wordOf("\x1bOA"), 0x4800);
  EXPECT_EQ(wordOf("\x1bOH"), 0x4700);
  EXPECT_EQ(wordOf("\x1b[6~"), 0x5100);
  EXPECT_EQ(wordOf("\x1b[3~"), 0x5300);
  EXPECT_EQ(wordOf("\x1bOP"), 0x3B00);
  EXPECT_EQ(wordOf("\x1b[24~"), 0x8600);
}

}  // namespace
}  // namespace hosts
