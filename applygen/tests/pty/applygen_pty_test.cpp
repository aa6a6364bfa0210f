// The real applygen on a pseudo-terminal, as a person at a terminal uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "headless/temporary_folder.h"
#include "pty_run.h"

namespace {

using pc::test::PtyRun;

class ApplygenOnPty : public ::testing::Test {
 protected:
  std::string Contents(const std::string& name) const {
    std::ifstream in(folder_.Path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  pc::TemporaryFolder folder_;
};

TEST_F(ApplygenOnPty, EscOnTheMenuEndsOnTheEndImageWithTheTerminalSane) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(30000), 0);
  EXPECT_NE(run.vt.RowText(22).find(
                "Send in the .kuv file you have just created, with your 2 best work to"),
            std::string::npos)
      << run.vt.RowText(22);
  EXPECT_EQ(run.vt.RowText(24).substr(0, 22), std::string(22, ' '));
  EXPECT_EQ(run.vt.CursorColumn(), 0);
  EXPECT_EQ(run.vt.CursorRow(), 24);
  EXPECT_TRUE(run.vt.CursorVisible());
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_FALSE(run.vt.AlternateScreenUsed());
  EXPECT_TRUE(folder_.Empty());
}

TEST_F(ApplygenOnPty, CtrlCInTheQuestionsKeepsEveryAnsweredRecord) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  run.Type("\r");
  ASSERT_TRUE(run.WaitForText(11, "drawing ansi?", 30000)) << run.vt.RowText(11);
  run.Type("3 years\r");
  ASSERT_TRUE(run.WaitForText(12, "Now I Must Clear My Screen", 10000)) << run.vt.RowText(12);
  run.Type("\x03");
  EXPECT_EQ(run.Finish(), 255);
  EXPECT_TRUE(pc::test::ShowsBreak(run.vt));
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_EQ(Contents("ANSIAPP.KUV"), "Length of time drawing ansi:   3 years\r\n\r\n");
}

// A whole application typed ahead as a courier: the file gets its final name from the command
// interpreter that ships beside the program, found through the default COMSPEC.
TEST_F(ApplygenOnPty, ACourierTypedAheadGetsTheRenamedFileByteForByte) {
  PtyRun run({KUV_PROGRAM}, folder_.Path());
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 10000));
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += "\x1b[C";
  keys += "\r";
  for (const char* answer : {"yes", "20 hours", "14400", "3", "daily", "Abcdefg", "John Smith",
                             "555-1234", "The Board", "none", "ACiD"})
    keys += std::string(answer) + "\r";
  run.Type(keys);
  EXPECT_EQ(run.Finish(300000), 0);
  std::ifstream golden(KUV_TEST_DATA "/role6.kuv", std::ios::binary);
  std::string expected{std::istreambuf_iterator<char>(golden), {}};
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Contents("Abcdcour.kuv"), expected);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "COURIAPP.KUV"));
  EXPECT_TRUE(run.ModesRestored());
}

}  // namespace
