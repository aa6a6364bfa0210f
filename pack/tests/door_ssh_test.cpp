// The pack's sshd part: its accounts and steps, and its ForceCommand run as sshd runs it for a
// caller with a pty (through the account's shell, SSH_CONNECTION set), with a UTF-8 terminal on
// the caller's side.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "applygen/flow.h"
#include "pc/cp437.h"
#include "testing/file_contents.h"
#include "testing/temporary_folder.h"
#include "testing/bbs_client.h"
#include "testing/pty_run.h"

namespace pack {

using pc::Cp437Glyph;
using pc::ShownScreen;

namespace {

std::string SshPart() {
  return testing::FileContents(std::filesystem::path(KUV_PACK_FOLDER) / "ssh/kuv-doors.conf");
}

// The ForceCommand of the Match block for the account.
std::string ForceCommand(const std::string& part, const std::string& account) {
  std::string block = part.substr(part.find("Match User " + account + "\n"));
  std::string line = block.substr(block.find("ForceCommand ") + 13);
  return line.substr(0, line.find('\n'));
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The accounts are the part's own, never a Debian system account (news is one), and its
// comments give every step: the group and the accounts, the shared folder and its modes, sshd's
// reload, and where the log is read.
TEST(DoorSsh, ThePartHasItsOwnAccountsAndEveryStep) {
  std::string part = SshPart();
  for (const char* wanted :
       {"Match User kuv-apply\n", "Match User kuv-news\n", "groupadd --system kuv",
        "useradd --system --gid kuv", "--shell /bin/sh kuv-apply", "--shell /bin/sh kuv-news",
        "install -d -o root -g kuv -m 2770 " KUV_DOOR_APPLY_DIR, "systemctl reload ssh",
        "journalctl -t applygen"})
    EXPECT_NE(part.find(wanted), std::string::npos) << wanted;
  EXPECT_EQ(part.find("Match User apply\n"), std::string::npos);
  EXPECT_EQ(part.find("Match User news\n"), std::string::npos);
}

// A caller by SSH with a UTF-8 terminal: the title in UTF-8, cell for cell, Esc leaves, and the
// sysop's line never reaches the caller's screen, though standard error is the caller's pty.
TEST(DoorSsh, ACallerGetsUtf8AndNeverTheLogLine) {
  testing::TemporaryFolder folder;
  std::string command = ForceCommand(SshPart(), "kuv-apply");
  ReplaceAll(command, KUV_DOOR_APPLY_DIR, folder.Path().string());
  ReplaceAll(command, KUV_DOOR_DIR, KUV_PACK_FOLDER);
  testing::PtyRun::Start start{folder.Path().string(), {}, {}};
  start.environment = {{"SSH_CONNECTION", "127.0.0.1 40000 127.0.0.1 22"}};
  testing::PtyRun caller({"/bin/sh", "-c", command}, start);
  ShownScreen title = testing::ScreenWaitingForKey(applygen::ApplygenProgram);
  EXPECT_TRUE(caller.PumpUntil(
      [&] {
        for (int row : {1, 21}) {
          for (int column = 0; column < 80; ++column) {
            uint8_t character = title.cells[row * 80 + column].character;
            if (character == 0 || character == ' ') continue;
            if (caller.vt.Glyph(column, row) != Cp437Glyph(character)) return false;
          }
        }
        return true;
      },
      20000))
      << caller.vt.RowText(1) << "\n"
      << caller.vt.RowText(21);
  caller.Type("\x1b");
  EXPECT_EQ(caller.Finish(30000), 0);
  for (int row = 0; row < 25; ++row)
    EXPECT_EQ(caller.vt.RowText(row).find("applygen 20"), std::string::npos) << row;
}

}  // namespace
}  // namespace pack
