// The real programs as doors for today's callers and boards: UTF-8 terminals and BBS terminals,
// terminal types, the common drop files and the board's own connection, callers gone idle, and
// the sysop's one line for each run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "applygen/flow.h"
#include "testing/file_contents.h"
#include "testing/temporary_folder.h"
#include "testing/bbs_client.h"

namespace pack {

using pc::ShownScreen;

namespace {

using testing::DoorCall;

class DoorCallers : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
};

std::string Door32Sys(int minutes, int node) {
  return "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n20\r\n" +
         std::to_string(minutes) + "\r\n1\r\n" + std::to_string(node) + "\r\n";
}

size_t Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// A UTF-8 terminal, as the probe finds it, gets the title cell for cell in UTF-8, without one
// CP437 byte of the glyphs' range; its typed é lands in the application as CP437's é. The sysop's
// --charset comes before the probe.
TEST_F(DoorCallers, AUtf8CallerGetsUtf8AndItsTypingIsCp437InTheFile) {
  ShownScreen title = testing::ScreenWaitingForKey(applygen::ApplygenProgram);
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path());
  call.screen.utf8 = true;
  bool same = call.WaitFor([&] { return testing::Differences(call.screen, title).empty(); }, 20000);
  EXPECT_TRUE(same) << testing::Differences(call.screen, title);
  EXPECT_TRUE(call.screen.unknownSequences.empty()) << call.screen.unknownSequences[0];
  // The block glyphs of the title go as UTF-8 (█ is E2 96 88), never as their CP437 byte.
  EXPECT_NE(call.wire.find("\xe2\x96\x88"), std::string::npos);
  EXPECT_EQ(call.wire.find('\xdb'), std::string::npos);
  // The probe's glyph was erased with its row before the first frame.
  EXPECT_NE(call.wire.find("\x1b[6n\x1b[2;1H\x1b[K"), std::string::npos);
  call.Type("\r");
  ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
  call.Type("caf\xc3\xa9\r\n");
  ASSERT_TRUE(call.WaitForText(9, "can produce a month?", 30000)) << call.screen.RowText(9);
  call.HangUp();
  EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
  EXPECT_EQ(testing::FileContents(folder_.Path() / "ANSIAPP.KUV"),
            "Length of time drawing ansi:   caf\x82\r\n\r\n");

  DoorCall told({KUV_APPLYGEN, "--door", "--charset", "cp437"}, folder_.Path());
  told.screen.utf8 = true;
  ASSERT_TRUE(told.WaitFor([&] { return told.wire.find('\xdb') != std::string::npos; }, 20000));
  EXPECT_EQ(told.wire.find("\x1b[6n"), std::string::npos);
  told.Type("\x1b");
  EXPECT_EQ(told.Finish(60000), 0) << told.Errors();
}

// A terminal that does not answer the probe is a BBS terminal in CP437, once a short time is
// up; the title is the same cell for cell.
TEST_F(DoorCallers, ACallerThatDoesNotAnswerGetsCp437) {
  ShownScreen title = testing::ScreenWaitingForKey(applygen::ApplygenProgram);
  auto start = std::chrono::steady_clock::now();
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path());
  call.screen.answersCursorPosition = false;
  bool same = call.WaitFor([&] { return testing::Differences(call.screen, title).empty(); }, 20000);
  EXPECT_TRUE(same) << testing::Differences(call.screen, title);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_NE(call.wire.find('\xdb'), std::string::npos);
  call.Type("\x1b");
  EXPECT_EQ(call.Finish(60000), 0) << call.Errors();
}

// The terminal type a telnet client gives picks the dialect: an xterm gets no iCE colour (CSI ?33h)
// but aixterm's bright colours; SyncTERM gets iCE colour and CP437 without a probe.
TEST_F(DoorCallers, TheTerminalTypePicksTheBrightColours) {
  ShownScreen title = testing::ScreenWaitingForKey(applygen::ApplygenProgram);
  struct Case {
    std::string type;
    bool ice;
    bool probed;
  } cases[] = {{"xterm-256color", false, true}, {"SyncTERM", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path(), DoorCall::Connection::Tcp);
    call.Type("\xff\xfb\x18\xff\xfa\x18" + std::string(1, '\0') + c.type + "\xff\xf0");
    bool same =
        call.WaitFor([&] { return testing::Differences(call.screen, title).empty(); }, 20000);
    EXPECT_TRUE(same) << testing::Differences(call.screen, title);
    EXPECT_EQ(call.wire.find("\x1b[?33h") != std::string::npos, c.ice);
    EXPECT_EQ(call.screen.aixterm, !c.ice);
    EXPECT_EQ(call.wire.find("\x1b[6n") != std::string::npos, c.probed);
    call.Type("\x1b");
    EXPECT_EQ(call.Finish(60000), 0) << call.Errors();
  }
}

// DOOR.SYS and DORINFO1.DEF as boards write them: the caller's name and node reach the log and the
// node's working name; DOOR.SYS's alias is the log's too.
TEST_F(DoorCallers, DoorSysAndDorinfoGiveTheCallerAndTheNode) {
  std::vector<std::string> doorSys = {
      "COM1:", "38400", "8", "3", "38400", "Y", "Y", "Y", "Y", "John Smith", "Springfield",
      "555-1234", "555-5678", "SECRET", "20", "12", "01/02/27", "2700", "45", "GR", "24", "N",
      "1,2,3", "1", "12/31/99", "17", "Z", "0", "0", "0", "9999", "01/01/70", "C:\\BBS\\",
      "C:\\BBS\\GEN\\", "Sysop", "Johnny", "00:00", "Y", "Y", "Y", "7", "0", "01/01/27",
      "12:00", "11:00", "9999", "0", "0", "0", "None", "0", "0"};
  std::ofstream door(folder_.Path() / "DOOR.SYS");
  for (const std::string& line : doorSys) door << line << "\r\n";
  door.close();
  std::ofstream(folder_.Path() / "DORINFO4.DEF")
      << "The Board\r\nSysop\r\nPerson\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJANE\r\nDOE\r\n"
         "Springfield\r\n1\r\n20\r\n45\r\n-1\r\n";
  struct Case {
    const char* file;
    const char* workingName;
    const char* logged;
  } cases[] = {
      {"DOOR.SYS", "ANSIAPP3.KUV", ": node 3, John Smith (Johnny), ANSI artist: "},
      {"DORINFO4.DEF", "ANSIAPP4.KUV", ": node 4, JANE DOE (JANE DOE), ANSI artist: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DoorCall call({KUV_APPLYGEN, "--dropfile", c.file}, folder_.Path());
    ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.Errors();
    call.Type("\r");
    ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
    call.Type("3 years\r\n");
    ASSERT_TRUE(call.WaitForText(9, "can produce a month?", 30000)) << call.screen.RowText(9);
    call.HangUp();
    EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / c.workingName));
    EXPECT_NE(call.Errors().find(c.logged), std::string::npos) << call.Errors();
    EXPECT_NE(call.Errors().find("; ended: hang-up"), std::string::npos) << call.Errors();
    EXPECT_EQ(Lines(call.Errors()), 1u) << call.Errors();
  }
}

// The board's connection on the descriptor DOOR32.SYS names, with nothing on standard input and
// output: the door talks to the caller there.
TEST_F(DoorCallers, TheCommHandleIsTheCallersConnection) {
  // The drop file names descriptor 5, as a board that keeps its socket there does.
  std::ofstream(folder_.Path() / "door32.sys") << Door32Sys(60, 2);
  DoorCall call({"/bin/sh", "-c", "exec \"$0\" --dropfile door32.sys 5<&0 </dev/null >/dev/null",
                 KUV_APPLYGEN},
                folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.Errors();
  call.Type("\x1b");
  EXPECT_EQ(call.Finish(60000), 0) << call.Errors();
  EXPECT_NE(call.Errors().find(": node 2, John Smith (Johnny): ended at the role menu, no "
                               "application; ended: Esc.\n"),
            std::string::npos)
      << call.Errors();
}

// A caller who types nothing is warned on the status row a minute before the idle time ends (at
// once, for a minute, and again after each key), and at the end the door ends as on a hangup:
// no "^C", the answered records kept, and the log says why.
TEST_F(DoorCallers, AnIdleCallerIsWarnedAndThenEnded) {
  auto start = std::chrono::steady_clock::now();
  DoorCall call({KUV_APPLYGEN, "--door", "--idle", "1"}, folder_.Path());
  const std::string warning = "No key for a while";
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  ASSERT_TRUE(call.WaitForText(24, warning, 20000)) << call.screen.RowText(24);
  call.Type("\r");
  ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
  auto typed = std::chrono::steady_clock::now();
  call.Type("3 years\r\n");
  ASSERT_TRUE(call.WaitForText(9, "can produce a month?", 30000)) << call.screen.RowText(9);
  EXPECT_TRUE(call.WaitForText(24, warning, 20000)) << call.screen.RowText(24);
  EXPECT_EQ(call.Finish(120000), 255) << call.Errors();
  EXPECT_GE(std::chrono::steady_clock::now() - typed, std::chrono::seconds(59));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(150));
  EXPECT_EQ(call.wire.find("^C"), std::string::npos);
  EXPECT_NE(call.wire.find("No key for too long: the door has ended."), std::string::npos);
  EXPECT_EQ(testing::FileContents(folder_.Path() / "ANSIAPP.KUV"),
            "Length of time drawing ansi:   3 years\r\n\r\n");
  EXPECT_NE(call.Errors().find("; ended: idle, no key for 1 minute.\n"), std::string::npos)
      << call.Errors();
}

// Telnet's Interrupt Process is the caller's Ctrl-C, with its "^C"; Are You There is answered on
// the status row.
TEST_F(DoorCallers, TelnetsInterruptBreaksAndAreYouThereIsAnswered) {
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path(), DoorCall::Connection::Tcp);
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type("\xff\xf6");
  EXPECT_TRUE(call.WaitForText(24, "[Yes]", 20000)) << call.screen.RowText(24);
  call.Type("\xff\xf4");
  EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
  EXPECT_NE(call.wire.find("^C"), std::string::npos);
  EXPECT_NE(call.Errors().find("; ended: Ctrl-C.\n"), std::string::npos) << call.Errors();
}

// The sysop's line goes to --log's file when given, and never to the caller: where standard error
// is the caller's own connection it goes to syslog instead.
TEST_F(DoorCallers, TheLogLineNeverReachesTheCaller) {
  DoorCall logged({KUV_NEWSVIEW, "--door", "--node", "7", "--log", "doors.log", "missing.ans"},
                  folder_.Path());
  EXPECT_EQ(logged.Finish(30000), 2) << logged.Errors();
  EXPECT_EQ(logged.Errors(), "");
  EXPECT_NE(logged.wire.find("This door cannot start: its art file cannot be read. Please tell the "
                             "sysop.\r\n"),
            std::string::npos)
      << logged.wire;
  std::string log = testing::FileContents(folder_.Path() / "doors.log");
  EXPECT_NE(log.find("newsview "), std::string::npos) << log;
  EXPECT_NE(log.find(": node 7, no drop file: did not start; ended: error: cannot read the art "
                     "file 'missing.ans': "),
            std::string::npos)
      << log;
  EXPECT_EQ(Lines(log), 1u);

  std::filesystem::copy_file(KUV_ART_FILE, folder_.Path() / "1194aotm.kuv");
  DoorCall shared({"/bin/sh", "-c", "exec \"$0\" --door --node 7 2>&1", KUV_NEWSVIEW},
                  folder_.Path());
  ASSERT_TRUE(shared.WaitForText(5, "Welcome", 20000)) << shared.screen.RowText(5);
  shared.HangUp();
  EXPECT_EQ(shared.Finish(30000), 255);
  EXPECT_EQ(shared.wire.find("newsview 20"), std::string::npos) << shared.wire;
}

// A refused drop file, a FIFO at the drop file's path among them, leaves one line in the log:
// the line that is wrong, and that the door did not start.
TEST_F(DoorCallers, ARefusedDropFileLeavesOneTrueLine) {
  std::ofstream(folder_.Path() / "bad.sys") << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\n";
  ASSERT_EQ(mkfifo((folder_.Path() / "DOOR32.SYS").c_str(), 0600), 0);
  struct Case {
    const char* file;
    const char* problem;
  } cases[] = {{"bad.sys", "bad.sys is not a good DOOR32.SYS file: it has 5 lines"},
               {"DOOR32.SYS", "DOOR32.SYS is not a drop file: it is not a plain file."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    DoorCall call({KUV_APPLYGEN, "--dropfile", c.file}, folder_.Path());
    EXPECT_EQ(call.Finish(30000), 1);
    std::string errors = call.Errors();
    EXPECT_NE(errors.find(": no node, drop file refused: did not start; ended: error: The drop file "),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(c.problem), std::string::npos) << errors;
    EXPECT_EQ(errors.find("role menu"), std::string::npos) << errors;
    EXPECT_EQ(Lines(errors), 1u) << errors;
    EXPECT_NE(call.wire.find("bad drop file"), std::string::npos) << call.wire;
  }
}

// An apply folder the door cannot write is found before the title, not after the role.
TEST_F(DoorCallers, AnUnwritableApplyFolderIsFoundAtStart) {
  std::filesystem::create_directory(folder_.Path() / "apps");
  chmod((folder_.Path() / "apps").c_str(), 0555);
  chmod(folder_.Path().c_str(), 0755);
  DoorCall call({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                 KUV_APPLYGEN, "--door", "--apply-dir", "apps"},
                folder_.Path());
  EXPECT_EQ(call.Finish(30000), 2) << call.Errors();
  EXPECT_NE(call.wire.find("This door cannot start: its folder for applications cannot be used."),
            std::string::npos)
      << call.wire;
  EXPECT_NE(call.Errors().find("cannot use 'apps' as the application folder: Permission denied"),
            std::string::npos)
      << call.Errors();
}

}  // namespace
}  // namespace pack
