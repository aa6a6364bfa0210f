// The real applygen on a pseudo-terminal, as a person at a terminal uses it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "pty_run.h"

namespace {

namespace fs = std::filesystem;
using pc::test::PtyRun;

class ApplygenOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/applygen_pty.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Contents(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path folder_;
};

TEST_F(ApplygenOnPty, EscOnTheMenuEndsOnTheEndImageWithTheTerminalSane) {
  PtyRun run({KUV_APPLYGEN}, folder_);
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
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(ApplygenOnPty, CtrlCInTheQuestionsKeepsEveryAnsweredRecord) {
  PtyRun run({KUV_APPLYGEN}, folder_);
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

}  // namespace
