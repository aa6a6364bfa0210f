// The caller's window as the door sees it: a size told by telnet (NAWS) or a terminal's own (an
// SSH pty). 80x24 gets the view of 24 rows, a window that changes is drawn afresh at once, and a
// smaller one is told what the door needs, wrapped to fit, until it grows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "applygen/flow.h"
#include "testing/bbs_client.h"
#include "hosts/headless/headless_machine.h"
#include "testing/pty_run.h"
#include "testing/temporary_folder.h"

namespace pack {

using pc::CaptureScreen;
using pc::ShownScreen;
using pc::SteadyFrame;

namespace {

using testing::DoorCall;
using testing::PtyRun;

// The title screen once it waits for a key.
ShownScreen TitleScreen() {
  hosts::HeadlessMachine host;
  try {
    host.Run(applygen::ApplygenProgram);
  } catch (const hosts::KeyStarvation&) {
  }
  return CaptureScreen(SteadyFrame);
}

// Telnet's report of the window's size.
std::string WindowSize(int columns, int rows) {
  const char report[] = {
      '\xff', '\xfa', '\x1f', 0, static_cast<char>(columns), 0, static_cast<char>(rows),
      '\xff', '\xf0'};
  return {report, sizeof report};
}

// The text of the screen's rows, each trimmed, joined by spaces.
template <typename Screen>
std::string ShownText(const Screen& screen, int rows) {
  std::string shown;
  for (int row = 0; row < rows; ++row) {
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) shown += (shown.empty() ? "" : " ") + text;
  }
  return shown;
}

std::string Notice(int columns, int rows) {
  return "Your window is " + std::to_string(columns) + " x " + std::to_string(rows) +
         "; this door needs at least 80 x 24. Make it larger, or press Esc to leave.";
}

// A telnet caller at 40x20 is told what the door needs, whole in 40 columns, and the art does not
// draw over it; grown to 80x25 four seconds later, the title shows whole at once.
TEST(DoorWindow, ASmallTelnetWindowIsToldAndGrownIsDrawnAfresh) {
  testing::TemporaryFolder folder;
  ShownScreen title = TitleScreen();
  DoorCall call({KUV_APPLYGEN, "--door"}, folder.Path(), DoorCall::Connection::Tcp);
  ASSERT_TRUE(call.WaitFor([&] { return !call.telnet.empty(); }, 20000));
  call.Type("\xff\xfb\x1f" + WindowSize(40, 20));
  const std::string notice = Notice(40, 20);
  ASSERT_TRUE(call.WaitFor([&] { return ShownText(call.screen, 25) == notice; }, 20000))
      << ShownText(call.screen, 25);
  for (int row = 0; row < 25; ++row) {
    std::string text = call.screen.RowText(row);
    size_t length = text.find_last_not_of(' ') + 1;  // 0 for a blank row
    EXPECT_LE(length, row < 3 ? 40u : 0u) << row << ": " << text;
  }
  std::this_thread::sleep_for(std::chrono::seconds(4));
  call.WaitFor([] { return false; }, 100);
  EXPECT_EQ(ShownText(call.screen, 25), notice);
  call.Type(WindowSize(80, 25));
  EXPECT_TRUE(call.WaitFor([&] { return testing::Differences(call.screen, title).empty(); }, 2000))
      << testing::Differences(call.screen, title);
  call.Type("\x03");
  EXPECT_EQ(call.Finish(30000), 255) << call.Errors();
}

// A caller on an SSH pty of 80x24 gets the view: the title in place, no row scrolled away, and
// no request to resize the caller's window; a window that grows is drawn afresh at once, and the
// end leaves the row below the picture in the terminal's own colours.
TEST(DoorWindow, AnEightyByTwentyFourPtyGetsTheViewAndIsRedrawnWhenItGrows) {
  testing::TemporaryFolder folder;
  PtyRun::Start start{folder.Path().string(), {}, {}};
  start.rows = 24;
  PtyRun run({KUV_APPLYGEN, "--door"}, start);
  std::string sent;
  run.onOutput = [&](std::string_view bytes) { sent += bytes; };
  ASSERT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 20000)) << run.vt.RowText(21);
  EXPECT_NE(run.vt.RowText(16).find("ansi - ascii - rip - vga - since 1992"), std::string::npos)
      << run.vt.RowText(16);
  EXPECT_NE(run.vt.RowText(23).find("KuV DiSTRO SiTE"), std::string::npos) << run.vt.RowText(23);
  EXPECT_EQ(sent.find("\x1b[8;"), std::string::npos);
  // The caller's terminal lost its screen in the resize.
  run.vt.Feed("\x1b[H\x1b[2J");
  run.Resize(80, 25);
  EXPECT_TRUE(run.WaitForText(21, "KuV ANSI  ARTIST", 2000)) << run.vt.RowText(21);
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(30000), 0);
  EXPECT_TRUE(run.ModesRestored());
  for (int column = 0; column < 80; ++column) {
    EXPECT_TRUE(run.vt.DefaultColours(column, 24)) << column;
  }
}

// On an SSH pty of 60x20 the caller is told what the door needs, whole, with nothing drawn over
// it, and Esc leaves.
TEST(DoorWindow, ASixtyByTwentyPtyIsToldAndEscLeaves) {
  testing::TemporaryFolder folder;
  PtyRun::Start start{folder.Path().string(), {}, {}};
  start.rows = 20;
  start.columns = 60;
  PtyRun run({KUV_APPLYGEN, "--door"}, start);
  const std::string notice = Notice(60, 20);
  ASSERT_TRUE(run.PumpUntil([&] { return ShownText(run.vt, 20) == notice; }, 20000))
      << ShownText(run.vt, 20);
  run.PumpUntil([] { return false; }, 3000);
  EXPECT_EQ(ShownText(run.vt, 20), notice);
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(30000), 255);
  EXPECT_TRUE(run.ModesRestored());
  EXPECT_EQ(ShownText(run.vt, 2).rfind(notice, 0), 0u) << ShownText(run.vt, 2);
}

}  // namespace
}  // namespace pack
