// The real applygen as a door against what a hostile neighbour on the board's machine can do: a
// lock on the apply folder that is never let go, a file size limit, control codes in the drop
// file's names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "testing/bbs_client.h"
#include "testing/file_contents.h"
#include "testing/temporary_folder.h"

namespace pack {
namespace {

using testing::DoorCall;
namespace fs = std::filesystem;

class DoorHostile : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(folder_.Path() / "apps"); }
  std::string Apps() const { return (folder_.Path() / "apps").string(); }
  testing::TemporaryFolder folder_;
};

// The apply folder locked by someone else for as long as they like: the run goes on without the
// lock after a moment and takes the answers, and a polite kill while it tries ends it at once
// through its exit steps.
TEST_F(DoorHostile, AFolderLockedByAStrangerNeitherHangsNorDeafensTheRun) {
  int stranger = open(Apps().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(stranger, LOCK_EX), 0);
  {
    DoorCall call({KUV_APPLYGEN, "--door", "--apply-dir", "apps"}, folder_.Path());
    ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
    call.Type("\r");
    ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
    call.Type("3 years\r\n");
    ASSERT_TRUE(call.WaitForText(12, "Now I Must Clear My Screen", 20000));
    call.HangUp();
    EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
    EXPECT_EQ(testing::FileContents(folder_.Path() / "apps/ANSIAPP.KUV"),
              "Length of time drawing ansi:   3 years\r\n\r\n");
  }
  fs::remove(folder_.Path() / "apps/ANSIAPP.KUV");
  DoorCall call({KUV_APPLYGEN, "--door", "--apply-dir", "apps"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type("\r");
  auto start = std::chrono::steady_clock::now();
  call.Signal(SIGTERM);
  EXPECT_EQ(call.Finish(10000), 255) << call.Errors();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(fs::exists(folder_.Path() / "apps/ANSIAPP.KUV"));
  close(stranger);
}

// A file size limit, with its signal left as the board left it, is a full disk to the door: the
// run-time error for the sysop, the records before it whole, and no empty file where no record
// fitted.
TEST_F(DoorHostile, AFileSizeLimitIsADiskWriteErrorAndTearsNoRecord) {
  struct Case {
    const char* blocks;  // of 1024 bytes, as bash counts them
    size_t kept;         // bytes; 0: no file
    const char* logged;
  } cases[] = {
      {"0", 0, "its first answer could not be written, nothing kept"},
      // Three records of 259 bytes fit, the fourth does not.
      {"1", 3 * 259, "ended early, the answers so far in ANSIAPP.KUV in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks);
    fs::remove(folder_.Path() / "apps/ANSIAPP.KUV");
    // The board's log is a pipe here, started before the limit: a log file would be limited too.
    DoorCall call({"/bin/bash", "-c",
                   std::string("exec 2> >(exec cat >&2); ulimit -f ") + c.blocks +
                       "; exec \"$0\" --door --apply-dir apps",
                   KUV_APPLYGEN},
                  folder_.Path());
    ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
    call.Type("\r");
    ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
    for (char answer : {'a', 'b', 'c', 'd'}) call.Type(std::string(300, answer) + "\r\n");
    EXPECT_EQ(call.Finish(30000), 101) << call.Errors();
    // The log's last words pass through the pipe after the door has ended.
    for (int i = 0; i < 100 && call.Errors().find(c.logged) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(call.Errors().find("Run-time error 101: disk write error at ANSIAPP.KUV in " +
                                 Apps() + ".\n"),
              std::string::npos)
        << call.Errors();
    EXPECT_NE(call.Errors().find(c.logged), std::string::npos) << call.Errors();
    if (c.kept == 0) {
      EXPECT_FALSE(fs::exists(folder_.Path() / "apps/ANSIAPP.KUV"));
    } else {
      std::string kept = testing::FileContents(folder_.Path() / "apps/ANSIAPP.KUV");
      EXPECT_EQ(kept.size(), c.kept);
      EXPECT_TRUE(kept.ends_with(std::string(224, 'c') + "\r\n\r\n")) << kept;
    }
  }
}

// C1 controls in the drop file's name and alias, as bytes and as UTF-8, reach the board's log as
// '?', as the C0 ones do.
TEST_F(DoorHostile, TheDropFilesC1ControlsNeverReachTheLog) {
  std::ofstream(folder_.Path() / "door32.sys") << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\nJo\x9d"
                                                  "2;LOGTITLE\x9cny\r\n\xc2\x9b"
                                                  "2J\x90"
                                               << "x\r\n20\r\n60\r\n1\r\n3\r\n";
  DoorCall call({KUV_APPLYGEN, "--dropfile", "door32.sys", "--apply-dir", "apps"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type("\x1b");
  EXPECT_EQ(call.Finish(30000), 0) << call.Errors();
  EXPECT_NE(call.Errors().find(": node 3, Jo?2;LOGTITLE?ny (?2J?x): "), std::string::npos)
      << call.Errors();
  for (char c : call.Errors())
    EXPECT_FALSE((c >= '\x80' && c <= '\x9f') || (c < ' ' && c != '\n')) << call.Errors();
}

}  // namespace
}  // namespace pack
