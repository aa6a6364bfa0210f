// The real newsview on a pseudo-terminal, through every phase, as a person at a terminal sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless/temporary_folder.h"
#include "pty_run.h"

namespace {

using pc::test::PtyRun;

// A key pressed while the face speaks waits its turn: the news, the art and the marquee all show,
// the marquee ends at its first look at the keyboard, and the farewell follows.
TEST(NewsviewOnPty, AKeyTypedDuringTheNewsEndsTheMarqueeAndTheRunEndsClean) {
  pc::TemporaryFolder folder;
  std::filesystem::copy_file(KUV_ART_FILE, folder.Path() / "1194aotm.kuv");
  PtyRun run({KUV_PROGRAM}, folder.Path());
  ASSERT_TRUE(run.WaitForText(5, "Welcome", 15000)) << run.vt.RowText(5);
  run.Type("x");
  ASSERT_TRUE(run.WaitForText(24, "Hit Any Key", 150000)) << run.vt.RowText(24);
  EXPECT_EQ(run.Finish(150000), 0);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_FALSE(run.vt.AlternateScreenUsed());
  EXPECT_TRUE(run.vt.CursorVisible());
  // The text mode set afresh at the end leaves a blank screen with the cursor at its top.
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(run.vt.RowText(row).find_first_not_of(' '), std::string::npos) << row;
  }
  EXPECT_EQ(run.vt.CursorRow(), 0);
  EXPECT_EQ(run.vt.CursorColumn(), 0);
}

}  // namespace
