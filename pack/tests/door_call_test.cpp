// The real programs as doors on a socket pair, with a BBS terminal of the test's own on the
// caller's side.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "applygen/flow.h"
#include "newsview/newsview.h"
#include "pc/machine.h"
#include "testing/bbs_client.h"
#include "testing/file_contents.h"
#include "hosts/headless/headless_machine.h"
#include "testing/temporary_folder.h"

namespace pack {

using pc::CaptureScreen;
using pc::Nanoseconds;
using pc::ShownCell;
using pc::ShownScreen;
using pc::SteadyFrame;

namespace {

using testing::DoorCall;
using testing::ScreenWaitingForKey;

std::string CourierKeys() {
  std::string keys;
  for (int i = 0; i < 5; ++i) keys += "\x1b[C";
  keys += "\r\n";
  for (const char* answer : {"yes", "20 hours", "14400", "3", "daily", "Abcdefg", "John Smith",
                             "555-1234", "The Board", "none", "ACiD"})
    keys += std::string(answer) + "\r\n";
  return keys;
}

std::string Golden(const char* name) {
  return testing::FileContents(std::filesystem::path(KUV_TEST_DATA) / name);
}

class Door : public ::testing::Test {
 protected:
  testing::TemporaryFolder folder_;
};

// The title screen after its fade-in, as the caller's terminal draws it, is the emulated screen
// cell for cell, its palette the DAC's colours; the fade came as OSC 4 entries, and the palette
// is reset when the door ends.
TEST_F(Door, ApplygensTitleShowsCellForCellAndItsFadeThroughThePalette) {
  ShownScreen title = ScreenWaitingForKey(applygen::ApplygenProgram);
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path());
  bool same = call.WaitFor([&] { return testing::Differences(call.screen, title).empty(); }, 20000);
  EXPECT_TRUE(same) << testing::Differences(call.screen, title);
  EXPECT_TRUE(call.screen.ice);
  EXPECT_FALSE(call.screen.autowrap);
  EXPECT_TRUE(call.screen.unknownSequences.empty()) << call.screen.unknownSequences[0];
  // A fade of 64 steps changes entries in many frames, never all of them each time.
  EXPECT_GT(call.screen.paletteEntriesSet, 16 * 8);
  EXPECT_FALSE(call.screen.paletteReset);
  // Only CP437 and ANSI-BBS: no synchronized updates, no alternate screen, no cursor styles.
  for (const char* foreign : {"\x1b[?2026", "\x1b[?1049", "\x1b[?47", " q"})
    EXPECT_EQ(call.wire.find(foreign), std::string::npos) << foreign;
  // A caller that is no telnet client (a socket pair here) is never asked or answered.
  call.Type("\xff\xfd\x01\xff\xfb\x1f");
  call.Type("\x1b");
  EXPECT_EQ(call.Finish(60000), 0) << call.Errors();
  EXPECT_TRUE(call.screen.paletteReset);
  EXPECT_TRUE(call.screen.autowrap);
  EXPECT_FALSE(call.screen.ice);
  EXPECT_TRUE(folder_.Empty());
  EXPECT_EQ(call.telnet, "");
}

bool Blank(const ShownScreen& screen) {
  return std::all_of(screen.cells.begin(), screen.cells.end(),
                     [](const ShownCell& cell) { return cell.character == ' '; });
}

bool Dark(const ShownScreen& screen) {
  return std::all_of(screen.dac.begin(), screen.dac.end(), [](uint8_t c) { return c == 0; });
}

// A signal that ends the door gives the caller's terminal back first: its own palette, wrap and
// blink, and the door still dies of the signal.
TEST_F(Door, AnEndingSignalGivesTheCallersTerminalBack) {
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  ASSERT_FALSE(call.screen.paletteReset);
  call.Signal(SIGUSR1);
  EXPECT_EQ(call.Finish(30000), 128 + SIGUSR1) << call.Errors();
  EXPECT_TRUE(call.screen.paletteReset);
  EXPECT_TRUE(call.screen.autowrap);
  EXPECT_FALSE(call.screen.ice);
}

// newsview's face once it has faded in, before the speech starts to change it: the cells' first
// change while the face shows lit ends the headless run (the face is drawn in the dark), and the
// screen before it is the face.
ShownScreen NewsviewsFace() {
  struct FaceSeen {};
  hosts::HeadlessMachine host;
  ShownScreen face;
  host.onAdvance = [&](Nanoseconds, Nanoseconds) {
    ShownScreen now = CaptureScreen(SteadyFrame);
    if (!Blank(face) && !Dark(face) && now.cells != face.cells) throw FaceSeen{};
    face = now;
  };
  try {
    host.Run(newsview::NewsviewProgram);
  } catch (const FaceSeen&) {
  }
  return face;
}

// newsview's face after its fade-in, as the caller's terminal draws it, is the emulated screen
// cell for cell; its news reach the caller, and a hangup in them ends it as a break.
TEST_F(Door, NewsviewsFaceShowsCellForCellAndAHangupEndsIt) {
  ShownScreen face = NewsviewsFace();
  ASSERT_FALSE(Blank(face));
  ASSERT_FALSE(Dark(face));
  std::filesystem::copy_file(KUV_ART_FILE, folder_.Path() / "1194aotm.kuv");
  DoorCall call({KUV_NEWSVIEW, "--door"}, folder_.Path());
  bool same = call.WaitFor([&] { return testing::Differences(call.screen, face).empty(); }, 20000);
  EXPECT_TRUE(same) << testing::Differences(call.screen, face);
  ASSERT_TRUE(call.WaitForText(5, "Welcome", 20000)) << call.screen.RowText(5);
  call.HangUp();
  EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
}

// The courier's whole application, typed by the caller with telnet's CR LF for Enter, lands in
// the apply folder with its final name, byte for byte; the line of it is the sysop's, on
// standard error.
TEST_F(Door, ACourierTypedByTheCallerLandsInTheApplyFolder) {
  std::filesystem::create_directory(folder_.Path() / "apps");
  DoorCall call({KUV_APPLYGEN, "--door", "--apply-dir", "apps"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type(CourierKeys());
  EXPECT_EQ(call.Finish(300000), 0) << call.Errors();
  EXPECT_EQ(testing::FileContents(folder_.Path() / "apps/Abcdcour.kuv"), Golden("role6.kuv"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "apps/COURIAPP.KUV"));
  std::string logged = ": no node, no drop file, courier: application Abcdcour.kuv in " +
                       (folder_.Path() / "apps").string() + "; ended: finished.\n";
  EXPECT_NE(call.Errors().find(logged), std::string::npos) << call.Errors();
  EXPECT_EQ(call.wire.find("Abcdcour.kuv"), std::string::npos);
}

// A caller who hangs up in the middle of a question breaks the program off through its exit
// steps: the answered records are all in the file.
TEST_F(Door, AHangupMidQuestionKeepsEveryAnsweredRecord) {
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type("\r");
  ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
  call.Type("3 years\r\n");
  ASSERT_TRUE(call.WaitForText(12, "Now I Must Clear My Screen", 20000)) << call.screen.RowText(12);
  ASSERT_TRUE(call.WaitForText(9, "can produce a month?", 30000)) << call.screen.RowText(9);
  call.Type("1");
  call.HangUp();
  EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
  EXPECT_EQ(testing::FileContents(folder_.Path() / "ANSIAPP.KUV"),
            "Length of time drawing ansi:   3 years\r\n\r\n");
}

// Two callers on two nodes applying at once into one folder, under the same alias and role,
// each get a file of their own: the one who renames second gets a numbered name.
TEST_F(Door, TwoCallersAtOnceGetTwoFiles) {
  std::filesystem::create_directory(folder_.Path() / "apps");
  std::vector<std::unique_ptr<DoorCall>> calls;
  for (int node : {1, 2}) {
    std::string dropFile = "node" + std::to_string(node) + ".sys";
    std::ofstream(folder_.Path() / dropFile) << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\nJohn Smith\r\n"
                                                "Johnny\r\n20\r\n60\r\n1\r\n"
                                             << node << "\r\n";
    calls.push_back(std::make_unique<DoorCall>(
        std::vector<std::string>{KUV_APPLYGEN, "--dropfile", dropFile, "--apply-dir", "apps"},
        folder_.Path()));
  }
  for (auto& call : calls) {
    ASSERT_TRUE(call->WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call->screen.RowText(21);
    call->Type(CourierKeys());
  }
  for (auto& call : calls) EXPECT_EQ(call->Finish(300000), 0) << call->Errors();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "apps"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Abcdcou1.kuv", "Abcdcour.kuv"}));
  for (const std::string& name : names)
    EXPECT_EQ(testing::FileContents(folder_.Path() / "apps" / name), Golden("role6.kuv")) << name;
}

// The courier's keys with the alias changed, cut after the answer of the given number (the role's
// Enter being the first), and what the rest is.
std::pair<std::string, std::string> CourierKeysSplit(std::string_view alias, int answers) {
  std::string keys = CourierKeys();
  keys.replace(keys.find("Abcdefg"), 7, alias);
  size_t cut = 0;
  for (int i = 0; i < answers; ++i) cut = keys.find("\r\n", cut) + 2;
  return {keys.substr(0, cut), keys.substr(cut)};
}

std::string GoldenFor(std::string_view alias) {
  std::string golden = Golden("role6.kuv");
  golden.replace(golden.find("Abcdefg"), 7, alias);
  return golden;
}

// Two callers without drop files, on one working name: the second starts while the first answers,
// and they answer in turns. Each application is whole, under its own caller's name; the second
// run's working file was a numbered one, and neither moved the other's.
TEST_F(Door, TwoCallersOnOneWorkingNameNeverCross) {
  std::filesystem::create_directory(folder_.Path() / "apps");
  auto [firstStart, firstRest] = CourierKeysSplit("Abcdefg", 3);
  auto [secondStart, secondRest] = CourierKeysSplit("Bcdefgh", 2);
  DoorCall first({KUV_APPLYGEN, "--door", "--apply-dir", "apps"}, folder_.Path());
  ASSERT_TRUE(first.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << first.screen.RowText(21);
  first.Type(firstStart);
  ASSERT_TRUE(first.WaitForText(8, "Average amount of time you", 60000)) << first.screen.RowText(8);
  DoorCall second({KUV_APPLYGEN, "--door", "--apply-dir", "apps"}, folder_.Path());
  ASSERT_TRUE(second.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << second.screen.RowText(21);
  second.Type(secondStart);
  ASSERT_TRUE(second.WaitForText(11, "access?", 60000)) << second.screen.RowText(11);
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "apps/COURIAPP.KUV"));
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "apps/COURIAP1.KUV"));
  first.Type(firstRest);
  second.Type(secondRest);
  EXPECT_EQ(first.Finish(300000), 0) << first.Errors();
  EXPECT_EQ(second.Finish(300000), 0) << second.Errors();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "apps"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Abcdcour.kuv", "Bcdecour.kuv"}));
  EXPECT_EQ(testing::FileContents(folder_.Path() / "apps/Abcdcour.kuv"), GoldenFor("Abcdefg"));
  EXPECT_EQ(testing::FileContents(folder_.Path() / "apps/Bcdecour.kuv"), GoldenFor("Bcdefgh"));
  EXPECT_NE(first.Errors().find("courier: application Abcdcour.kuv in"), std::string::npos)
      << first.Errors();
  EXPECT_NE(second.Errors().find("courier: application Bcdecour.kuv in"), std::string::npos)
      << second.Errors();
}

// A link planted at a node's working name, in another case, to a file outside the folder: the
// caller's answers stay in the folder, the file outside keeps what it had, and the log says where
// the link went.
TEST_F(Door, ALinkPlantedAtTheNodesWorkingNameIsNeverFollowed) {
  std::filesystem::create_directory(folder_.Path() / "apps");
  std::ofstream(folder_.Path() / "outside.txt") << "outside";
  std::filesystem::create_symlink(folder_.Path() / "outside.txt",
                                  folder_.Path() / "apps/couriap3.kuv");
  std::ofstream(folder_.Path() / "door32.sys")
      << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n20\r\n60\r\n1\r\n3\r\n";
  DoorCall call({KUV_APPLYGEN, "--dropfile", "door32.sys", "--apply-dir", "apps"}, folder_.Path());
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type(CourierKeys());
  EXPECT_EQ(call.Finish(300000), 0) << call.Errors();
  EXPECT_EQ(testing::FileContents(folder_.Path() / "outside.txt"), "outside");
  EXPECT_EQ(testing::FileContents(folder_.Path() / "apps/Abcdcour.kuv"), Golden("role6.kuv"));
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::symlink_status(folder_.Path() / "apps/Abcdcour.kuv")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.Path() / "apps/COURIAP3.001"));
  EXPECT_NE(call.Errors().find(": node 3, John Smith (Johnny), courier: application Abcdcour.kuv "
                               "in " +
                               (folder_.Path() / "apps").string() +
                               "; the earlier COURIAP3.KUV is now COURIAP3.001; ended: finished.\n"),
            std::string::npos)
      << call.Errors();
}

// The time left in the drop file ends the run as a break does; a bad drop file ends it before it
// starts, saying which line is wrong to the sysop and that something is to the caller.
TEST_F(Door, TheDropFilesTimeEndsTheRunAndABadOneIsRefused) {
  std::ofstream(folder_.Path() / "door32.sys")
      << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n20\r\n0\r\n1\r\n2\r\n";
  DoorCall timedOut({KUV_APPLYGEN, "--dropfile", "door32.sys"}, folder_.Path());
  EXPECT_EQ(timedOut.Finish(30000), 255) << timedOut.Errors();
  std::ofstream(folder_.Path() / "bad.sys") << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\n";
  DoorCall refused({KUV_APPLYGEN, "--door", "--dropfile", "bad.sys"}, folder_.Path());
  EXPECT_EQ(refused.Finish(30000), 1);
  EXPECT_NE(refused.Errors().find("bad.sys is not a good DOOR32.SYS file: it has 5 lines"),
            std::string::npos)
      << refused.Errors();
  EXPECT_NE(refused.wire.find("bad drop file"), std::string::npos) << refused.wire;
}

// A caller on a TCP connection, as a socket server with no telnet of its own passes it on, gets
// the negotiation first; its answers are taken without being answered again, the terminal type is
// asked for once offered, a small window is told what the door needs until it grows, and Enter as
// CR NUL and as CR LF goes on working.
TEST_F(Door, ATelnetCallerIsNegotiatedWithAndItsEnterWorks) {
  DoorCall call({KUV_APPLYGEN, "--door"}, folder_.Path(), DoorCall::Connection::Tcp);
  const std::string opening = "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x1f\xff\xfd\x18";
  ASSERT_TRUE(call.WaitFor([&] { return call.telnet.size() >= opening.size(); }, 20000));
  EXPECT_EQ(call.wire.rfind(opening, 0), 0u);
  // As Linux's telnet answers, with a window of 70 x 20.
  call.Type(
      std::string("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x1f\xff\xfa\x1f\x00\x46\x00\x14\xff\xf0"
                  "\xff\xfb\x18",
                  21));
  const std::string askType = "\xff\xfa\x18\x01\xff\xf0";
  ASSERT_TRUE(call.WaitFor([&] { return call.telnet.size() >= opening.size() + 6; }, 20000));
  EXPECT_EQ(call.telnet, opening + askType);
  call.Type(
      std::string("\xff\xfa\x18\x00"
                  "ANSI\xff\xf0",
                  10));
  EXPECT_TRUE(call.WaitForText(0, "Your window is 70 x 20; this door needs at least 80 x 24.",
                               20000))
      << call.screen.RowText(0);
  // Grown to 80 x 25, as Linux's telnet reports it.
  call.Type(std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 9));
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  call.Type(std::string("\r\0", 2));
  ASSERT_TRUE(call.WaitForText(11, "drawing ansi?", 30000)) << call.screen.RowText(11);
  call.Type("3 years\r\n");
  ASSERT_TRUE(call.WaitForText(9, "can produce a month?", 30000)) << call.screen.RowText(9);
  call.Type("\x03");
  EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
  EXPECT_EQ(testing::FileContents(folder_.Path() / "ANSIAPP.KUV"),
            "Length of time drawing ansi:   3 years\r\n\r\n");
  // Nothing more was negotiated: the door's answers were all in the opening.
  EXPECT_EQ(call.telnet, opening + askType);
}

// On a pipe the door never sends telnet's IAC, whatever the drop file says the connection is.
TEST_F(Door, APipeGetsNoTelnet) {
  std::ofstream(folder_.Path() / "door32.sys")
      << "2\r\n5\r\n38400\r\nTest BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n20\r\n60\r\n1\r\n2\r\n";
  std::string command = "cd '" + folder_.Path().string() + "' && sleep 5 | " + KUV_APPLYGEN +
                        " --dropfile door32.sys 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // The end of its input, after five seconds, is the caller's hangup.
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 255);
  EXPECT_NE(output.find("\x1b[?33h"), std::string::npos);
  EXPECT_EQ(output.find('\xff'), std::string::npos);
}

// The lowest row of the caller's screen that shows anything: a glyph or a background not black.
int LowestShownRow(const testing::BbsScreen& screen) {
  for (int row = 24; row >= 0; --row) {
    for (int column = 0; column < 80; ++column) {
      testing::BbsScreen::Cell cell = screen.At(column, row);
      if (cell.glyph != ' ' || cell.background != 0) return row;
    }
  }
  return -1;
}

// However the run ends, the caller's cursor is left on a new line below the picture, so that the
// board's next words (or the client's "Connection closed") leave it whole; with nothing on the
// screen, at the top. A run that ran out of time says so there. Only the caller's own Ctrl-C is
// answered with "^C"; the sysop's log says how each run ended.
TEST_F(Door, EveryWayOutLeavesTheCursorBelowThePicture) {
  std::ofstream(folder_.Path() / "door32.sys")
      << "0\r\n0\r\n0\r\nTest BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n20\r\n0\r\n1\r\n2\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string typed;
    int signal;
    int exitCode;
    const char* ended;
  } cases[] = {
      {"the end", {KUV_APPLYGEN, "--door"}, "\x1b", 0, 0, "Esc"},
      {"Ctrl-C", {KUV_APPLYGEN, "--door"}, "\x03", 0, 255, "Ctrl-C"},
      {"the board's hangup", {KUV_APPLYGEN, "--door"}, "", SIGHUP, 255, "hang-up (SIGHUP)"},
      {"SIGTERM", {KUV_APPLYGEN, "--door"}, "", SIGTERM, 255, "stopped by SIGTERM"},
      {"the time", {KUV_APPLYGEN, "--dropfile", "door32.sys"}, "", 0, 255, "time up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorCall call(c.arguments, folder_.Path());
    bool timed = c.arguments.size() == 3;
    if (!timed) {
      ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
    }
    call.Type(c.typed);
    if (c.signal != 0) call.Signal(c.signal);
    EXPECT_EQ(call.Finish(120000), c.exitCode) << call.Errors();
    EXPECT_NE(call.Errors().find(std::string("; ended: ") + c.ended + ".\n"), std::string::npos)
        << call.Errors();
    EXPECT_EQ(call.wire.find("^C") != std::string::npos, c.typed == "\x03");
    int lowest = LowestShownRow(call.screen);
    EXPECT_EQ(call.screen.CursorColumn(), 0);
    EXPECT_EQ(call.screen.CursorRow(), lowest + 1)
        << testing::PrintToString(call.wire.substr(call.wire.size() - 80));
    if (timed) {
      // The end of the time is no break: no "^C", only the door's words at the top.
      EXPECT_EQ(call.screen.RowText(0).rfind("Your time is up. ", 0), 0u) << call.screen.RowText(0);
      EXPECT_EQ(lowest, 0);
    } else {
      EXPECT_GT(lowest, 10);
    }
  }
}

// A minute before the drop file's time ends (at once, for a minute's time), the caller is warned
// on the status row, once, for ten seconds; at the end, the run stops as on Ctrl-Break and says
// that the time is up.
TEST_F(Door, TheCallerIsWarnedAMinuteBeforeTheTimeEnds) {
  std::ofstream(folder_.Path() / "door32.sys")
      << "0\r\n0\r\n0\r\nTest BBS\r\n1\r\nJohn Smith\r\nJohnny\r\n20\r\n1\r\n1\r\n2\r\n";
  auto start = std::chrono::steady_clock::now();
  DoorCall call({KUV_APPLYGEN, "--dropfile", "door32.sys"}, folder_.Path());
  const std::string warning = "1 minute left of your time on the board.";
  ASSERT_TRUE(call.WaitForText(24, warning, 20000)) << call.screen.RowText(24);
  ASSERT_TRUE(call.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << call.screen.RowText(21);
  EXPECT_TRUE(call.WaitFor(
      [&] { return call.screen.RowText(24).find(warning) == std::string::npos; }, 20000))
      << call.screen.RowText(24);
  EXPECT_EQ(call.Finish(120000), 255) << call.Errors();
  auto lasted = std::chrono::steady_clock::now() - start;
  EXPECT_GE(lasted, std::chrono::seconds(60));
  EXPECT_EQ(call.wire.find(warning), call.wire.rfind(warning));
  EXPECT_NE(call.wire.find("Your time is up."), std::string::npos);
}

}  // namespace
}  // namespace pack
