// The real programs as doors at the edges of what a board and a caller can do: no caller at all,
// unlimited time, a flood of input, and failures only the sysop can mend.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/bbs_client.h"
#include "testing/file_contents.h"
#include "testing/temporary_folder.h"

namespace pack {
namespace {

using testing::DoorCall;

class DoorLimits : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
};

// Started with standard input closed, and with all three closed, the door finds /dev/null where
// the caller would be: nobody is there, so it ends at once and tells standard error so. (Without
// that, the door's own signal pipe took descriptor 0 and the door waited on itself for ever.)
TEST_F(DoorLimits, WithoutStandardInputTheDoorEndsAtOnceAndSaysWhy) {
  struct Case {
    const char* redirections;
    bool errorsKept;
  } cases[] = {{"<&- >/dev/null 2>errors", true},
               {"<&- >&- 2>&-", false},
               {"</dev/null >/dev/null 2>errors", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirections);
    std::string command =
        std::string("timeout -s KILL 20 ") + KUV_APPLYGEN + " --door " + c.redirections;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    if (c.errorsKept) {
      std::string errors = testing::FileContents("errors");
      EXPECT_NE(errors.find(": no node, no drop file: ended at the role menu, no "
                                            "application; ended: hang-up, the caller's connection "
                                            "has ended.\n"),
                std::string::npos)
          << errors;
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
    EXPECT_FALSE(std::filesystem::exists("ANSIAPP.KUV"));
  }
}

// Boards write 2147483647 minutes for "unlimited"; so large a time is no limit, where it once
// overflowed the clock and ended the door at once.
TEST_F(DoorLimits, AnUnlimitedTimeLeftIsNoLimit) {
  std::ofstream(folder_.Path() / "door32.sys")
      << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n20\r\n"
      << "2147483647\r\n1\r\n2\r\n";
  DoorCall call({KUV_APPLYGEN, "--dropfile", "door32.sys"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.Errors();
  call.Type("\x1b");
  EXPECT_EQ(call.Finish(60000), 0) << call.Errors();
}

// Ctrl-C behind a paste of a megabyte of lines breaks the program off at once: the lines read
// ahead are dropped, not typed into the questions until the application is done. The records
// answered before the break stay in the file.
TEST_F(DoorLimits, ABreakBehindAPasteOfAMegabyteActsAtOnce) {
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type("\r");
  ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
  call.Type("3 years\r\n");
  ASSERT_TRUE(call.WaitForText(9, "can produce a month?", 30000)) << call.screen.RowText(9);
  std::string paste;
  while (paste.size() < (1 << 20)) paste += "x\r\n";
  call.Type(paste + "\x03");
  EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
  std::string application = testing::FileContents(folder_.Path() / "ANSIAPP.KUV");
  EXPECT_EQ(application.rfind("Length of time drawing ansi:   3 years\r\n\r\n", 0), 0u)
      << application;
  EXPECT_TRUE(application.ends_with("\r\n\r\n")) << application;
  EXPECT_LT(application.size(), 1000u) << "the paste went on answering";
}

// A disk that takes no more (here a file size limit of 512 bytes, with SIGXFSZ ignored, so that a
// write past it fails as on a full disk) ends the door with the run-time error on the caller's
// screen; the sysop reads on standard error which error and which file, and the caller is asked
// to tell them.
TEST_F(DoorLimits, ARunTimeErrorIsTheSysopsToReadOnStandardError) {
  DoorCall call({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" --door", KUV_APPLYGEN},
                folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type("\r");
  ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
  // Two records of 259 bytes: the second does not fit.
  call.Type(std::string(255, 'a') + "\r\n" + std::string(255, 'b') + "\r\n");
  EXPECT_EQ(call.Finish(30000), 101) << call.Errors();
  EXPECT_NE(call.Errors().find("Run-time error 101: disk write error at ANSIAPP.KUV in " +
                               folder_.Path().string() + ".\n"),
            std::string::npos)
      << call.Errors();
  EXPECT_NE(call.wire.find("Run-time error 101"), std::string::npos);
  EXPECT_NE(call.wire.find("This door stopped on an error. Please tell the sysop.\r\n"),
            std::string::npos)
      << call.wire.substr(call.wire.size() - std::min<size_t>(call.wire.size(), 200));
}

// An apply folder that is not there is the sysop's to mend too: the caller hears the same, and
// standard error says which folder, its control characters shown as '?'.
TEST_F(DoorLimits, AMissingApplyFolderIsToldToTheCallerAndTheSysop) {
  DoorCall call({KUV_APPLYGEN, "--door", "--apply-dir", "gone\x1b[2J"}, folder_.Path());
  EXPECT_EQ(call.Finish(30000), 2) << call.Errors();
  EXPECT_NE(call.Errors().find("cannot use 'gone?[2J' as the application folder"),
            std::string::npos)
      << call.Errors();
  EXPECT_NE(call.wire.find("This door cannot start: its folder for applications cannot be used. "
                           "Please tell the sysop.\r\n"),
            std::string::npos)
      << call.wire;
}

}  // namespace
}  // namespace pack
