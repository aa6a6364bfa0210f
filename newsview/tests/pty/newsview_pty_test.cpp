// The real newsview on a pseudo-terminal, through every phase, as a person at a terminal sees it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/temporary_folder.h"
#include "testing/pty_run.h"

namespace newsview {

namespace {

using testing::PtyRun;

// A key pressed while the face speaks waits its turn: the news, the art and the marquee all show,
// the marquee ends at its first look at the keyboard, and the farewell follows.
TEST(NewsviewOnPty, AKeyTypedDuringTheNewsEndsTheMarqueeAndTheRunEndsClean) {
  testing::TemporaryFolder folder;
  std::filesystem::copy_file(KUV_ART_FILE, folder.Path() / "1194aotm.kuv");
  PtyRun run({KUV_PROGRAM}, folder.Path());
  ASSERT_TRUE(run.WaitForText(5, "Welcome", 15000)) << run.vt.RowText(5);
  run.Type("x");
  ASSERT_TRUE(run.WaitForText(24, "Hit Any Key", 150000)) << run.vt.RowText(24);
  EXPECT_EQ(run.Finish(150000), 0);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_FALSE(run.vt.AlternateScreenUsed());
  EXPECT_TRUE(run.vt.CursorVisible());
  // The text mode set afresh at the end leaves a blank screen: the shell's prompt goes at its
  // top, on the terminal's own background.
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(run.vt.RowText(row).find_first_not_of(' '), std::string::npos) << row;
    for (int column = 0; column < 80; ++column) {
      EXPECT_TRUE(run.vt.DefaultColours(column, row)) << column << " " << row;
    }
  }
  EXPECT_EQ(run.vt.CursorRow(), 0);
  EXPECT_EQ(run.vt.CursorColumn(), 0);
}

TEST(NewsviewOnPty, SigquitDuringTheNewsGivesTheTerminalBack) {
  testing::TemporaryFolder folder;
  PtyRun run({KUV_PROGRAM}, folder.Path());
  ASSERT_TRUE(run.WaitForText(5, "Welcome", 15000)) << run.vt.RowText(5);
  run.Signal(SIGQUIT);
  EXPECT_EQ(run.Finish(), -1);
  EXPECT_EQ(run.EndingSignal(), SIGQUIT);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_TRUE(run.vt.CursorVisible());
}

// The art phase alone, with the art file given, on a terminal of so many rows.
struct ArtPhase : PtyRun {
  static Start Rows(const testing::TemporaryFolder& folder, int rows) {
    Start start{folder.Path().string(), {}, {}};
    start.rows = rows;
    return start;
  }
  explicit ArtPhase(const testing::TemporaryFolder& folder, int rows = 25)
      : PtyRun({KUV_ART_PHASE}, Rows(folder, rows)) {}
};

// On a terminal of 24 rows the art comes in line by line at the bottom of the view, a note says
// that a row is out of view, and the art ends with its credit lines in sight, the rows below them
// in the terminal's own colours.
TEST(NewsviewOnPty, AtTwentyFourRowsTheArtShowsToItsCredits) {
  testing::TemporaryFolder folder;
  std::filesystem::copy_file(KUV_ART_FILE, folder.Path() / "1194aotm.kuv");
  ArtPhase run(folder, 24);
  std::string sent;
  run.onOutput = [&](std::string_view bytes) { sent += bytes; };
  EXPECT_EQ(run.Finish(30000), 0);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_NE(sent.find("This window shows 24 of the screen's 25 rows"), std::string::npos);
  int credits = -1;
  for (int row = 0; row < 24; ++row)
    if (run.vt.RowText(row).find("ansi drawn by hand") != std::string::npos) credits = row;
  ASSERT_GT(credits, 0);
  EXPECT_NE(run.vt.RowText(credits - 1).find("KuV art of the month"), std::string::npos);
  for (int row = credits + 1; row < 24; ++row) {
    for (int column = 0; column < 80; ++column) {
      EXPECT_TRUE(run.vt.DefaultColours(column, row)) << column << " " << row;
    }
  }
}

// No line is too long to stop: a break is seen while the rest of the line is skipped.
TEST(NewsviewOnPty, ABreakEndsTheArtHoweverLongItsLine) {
  for (auto [name, way] : testing::StopWays) {
    SCOPED_TRACE(name);
    testing::TemporaryFolder folder;
    // 64 GiB of zeros without a line end, taking no room on the disk.
    std::ofstream(folder.Path() / "1194aotm.kuv").close();
    std::filesystem::resize_file(folder.Path() / "1194aotm.kuv", 64ull << 30);
    ArtPhase run(folder);
    // Under way: it has given the terminal its first frame.
    ASSERT_TRUE(run.PumpUntil([&] { return run.WasRaw(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.StopBy(way);
    EXPECT_EQ(run.Finish(2000), 255);
    if (way != testing::StopWay::ClosedTerminal) {
      EXPECT_TRUE(testing::ShowsBreak(run.vt));
      EXPECT_TRUE(run.ModesRestored());
    }
  }
}

// A FIFO without a writer: refused at once, and the report stays above the shell's prompt.
TEST(NewsviewOnPty, AnArtFileThatIsNoFileEndsOnErrorFiveWithTheReportKept) {
  testing::TemporaryFolder folder;
  ASSERT_EQ(mkfifo((folder.Path() / "1194aotm.kuv").c_str(), 0600), 0);
  ArtPhase run(folder);
  EXPECT_EQ(run.Finish(5000), 5);
  EXPECT_NE(run.vt.RowText(0).find("Run-time error 5"), std::string::npos) << run.vt.RowText(0);
  // On the line below the report, the lowest that shows anything.
  EXPECT_EQ(run.vt.CursorRow(), 1);
  EXPECT_EQ(run.vt.CursorColumn(), 0);
  EXPECT_TRUE(run.ModesRestored());
}

// 10,000 bells in 40 lines, a line a tick: at most one bell reaches the terminal a frame.
TEST(NewsviewOnPty, AFloodOfBellsRingsAtMostOnceAFrame) {
  testing::TemporaryFolder folder;
  std::string art;
  for (int line = 0; line < 40; ++line) art += std::string(250, '\a') + "\r\n";
  std::ofstream(folder.Path() / "1194aotm.kuv", std::ios::binary) << art;
  ArtPhase run(folder);
  EXPECT_EQ(run.Finish(10000), 0);
  EXPECT_GE(run.vt.Bells(), 1);
  EXPECT_LE(run.vt.Bells(), 41);
}

}  // namespace

}  // namespace newsview
