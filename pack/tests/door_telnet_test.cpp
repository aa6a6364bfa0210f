// A sysop's own socket server: the pack's systemd unit for applygen, its command line run as
// systemd runs it for a connection (Accept=yes) by a small server of the test's own, and Linux's
// telnet client in a terminal as the caller, whose screen a BBS terminal of the tests' own draws
// from what the client writes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/bbs_client.h"
#include "applygen/flow.h"
#include "hosts/headless/headless_host.h"
#include "testing/temporary_folder.h"
#include "testing/pty_run.h"
#include "testing/file_contents.h"

namespace pack {

using pc::ShownScreen;

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The unit's ExecStart as systemd makes it into words for an instance: %i the instance name and
// %% a percent sign, $$ a dollar sign, words split at blanks outside single quotes.
std::vector<std::string> ExecStartWords(const std::string& unit, const std::string& instance) {
  std::string line = unit.substr(unit.find("\nExecStart=") + 11);
  line = line.substr(0, line.find('\n'));
  std::vector<std::string> words(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if ((c == '%' || c == '$') && i + 1 < line.size() && line[i + 1] == c) {
      words.back() += line[++i];
    } else if (c == '%' && i + 1 < line.size() && line[i + 1] == 'i') {
      words.back() += instance;
      ++i;
    } else if (c == '\'') {
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  return words;
}

std::string Address(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

// Listens on the loopback and runs the unit's command for the first connection, with the
// connection as its standard input and output and its instance name as systemd gives it for
// the connection numbered 4.
class SocketServer {
 public:
  SocketServer(const std::string& unit, const std::filesystem::path& errors) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port = ntohs(address.sin_port);
    pid_ = fork();
    if (pid_ != 0) return;
    sockaddr_in remote{};
    length = sizeof remote;
    int connection = accept(listener_, reinterpret_cast<sockaddr*>(&remote), &length);
    std::string instance = "4-" + Address(address) + "-" + Address(remote);
    std::vector<std::string> words = ExecStartWords(unit, instance);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    FILE* log = std::fopen(errors.c_str(), "w");
    dup2(connection, 0);
    dup2(connection, 1);
    if (log != nullptr) dup2(fileno(log), 2);
    if (chdir(KUV_PACK_FOLDER) != 0) _exit(126);
    unsetenv("KUV_HOST");
    // A board or a socket server runs the door here, not SSH.
    unsetenv("SSH_CONNECTION");
    execv(argv[0], argv.data());
    _exit(127);
  }
  ~SocketServer() {
    if (listener_ >= 0) close(listener_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The door's exit code, or -1 when it has not ended.
  int Finish() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int port = 0;

 private:
  int listener_ = -1;
  pid_t pid_ = -1;
};

// A whole courier application through Linux's telnet in a terminal, from the pack's unit: the
// client goes into character mode (its terminal raw, nothing echoed by it), the terminal is found
// to be UTF-8 (the pty runner's answers are a UTF-8 terminal's) and the title shows cell for cell
// in UTF-8 without iCE colour (the terminal is an xterm), the arrows and Enter act as they are typed, the application lands whole under the
// node the connection's number gives, and the client's closing words land below the picture.
TEST(DoorUnit, ACourierAppliesThroughTelnetFromThePacksUnit) {
  testing::TemporaryFolder folder;
  std::string unit = testing::FileContents(std::filesystem::path(KUV_PACK_FOLDER) /
                                           "systemd/kuv-applygen@.service");
  ASSERT_NE(
      testing::FileContents(std::filesystem::path(KUV_PACK_FOLDER) / "systemd/kuv-applygen.socket")
          .find("\nAccept=yes\n"),
      std::string::npos);
  ReplaceAll(unit, KUV_DOOR_APPLY_DIR, folder.Path().string());
  ReplaceAll(unit, KUV_DOOR_DIR, KUV_PACK_FOLDER);
  SocketServer server(unit, folder.Path() / "errors.txt");
  ASSERT_NE(server.port, 0);
  testing::PtyRun telnet({"/usr/bin/telnet", "127.0.0.1", std::to_string(server.port)});
  testing::BbsScreen screen;
  screen.utf8 = true;
  telnet.onOutput = [&](std::string_view bytes) { screen.Feed(bytes); };
  ShownScreen title = testing::ScreenWaitingForKey(applygen::ApplygenProgram);
  bool same = telnet.PumpUntil([&] { return testing::Differences(screen, title).empty(); }, 30000);
  EXPECT_TRUE(same) << testing::Differences(screen, title);
  EXPECT_FALSE(screen.ice);
  EXPECT_TRUE(telnet.WasRaw());
  // Right five times to the courier, as the arrow keys send it: the highlight moves at once,
  // with no Enter, and nothing is echoed.
  size_t courier = screen.RowText(23).find("COURiER");
  ASSERT_NE(courier, std::string::npos) << screen.RowText(23);
  int column = static_cast<int>(courier);
  testing::BbsScreen::Cell unlit = screen.At(column, 23);
  telnet.Type("\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C");
  EXPECT_TRUE(telnet.PumpUntil(
      [&] {
        testing::BbsScreen::Cell now = screen.At(column, 23);
        return now.foreground != unlit.foreground || now.background != unlit.background;
      },
      20000));
  for (int row = 0; row < 25; ++row)
    EXPECT_EQ(screen.RowText(row).find("^["), std::string::npos) << screen.RowText(row);
  std::string keys = "\r";
  for (const char* answer : {"yes", "20 hours", "14400", "3", "daily", "Abcdefg", "John Smith",
                             "555-1234", "The Board", "none", "ACiD"})
    keys += std::string(answer) + "\r";
  telnet.Type(keys);
  telnet.Finish(300000);
  EXPECT_EQ(server.Finish(), 0) << testing::FileContents(folder.Path() / "errors.txt");
  EXPECT_EQ(testing::FileContents(folder.Path() / "Abcdcour.kuv"),
            testing::FileContents(std::filesystem::path(KUV_TEST_DATA) / "role6.kuv"));
  EXPECT_NE(testing::FileContents(folder.Path() / "errors.txt").find("Abcdcour.kuv"),
            std::string::npos);
  // The client's closing words on a line of their own, below the end picture.
  int closed = 24;
  while (closed > 0 && screen.RowText(closed).find("Connection closed") == std::string::npos)
    --closed;
  std::string line = screen.RowText(closed);
  EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), "Connection closed by foreign host.");
}

// The node the unit's command gives a connection: its number plus one.
TEST(DoorUnit, TheNodeIsTheConnectionsNumberPlusOne) {
  std::string unit = testing::FileContents(std::filesystem::path(KUV_PACK_FOLDER) /
                                           "systemd/kuv-applygen@.service");
  for (auto [instance, node] : {std::pair{"0-127.0.0.1:2323-127.0.0.1:40000", "1"},
                                {"41-[::1]:2323-[::1]:40000", "42"},
                                {"9999999-10.0.0.1:23-10.0.0.2:5", "1"}}) {
    std::vector<std::string> words = ExecStartWords(unit, instance);
    ASSERT_EQ(words.size(), 5u);
    std::string script = words[2];
    ReplaceAll(script, std::string("exec ") + KUV_DOOR_DIR + "/applygen", "echo");
    std::string command = "/bin/sh -c '" + script + "' sh '" + instance + "'";
    FILE* pipe = popen(command.c_str(), "r");
    char output[512] = {};
    size_t length = std::fread(output, 1, sizeof output - 1, pipe);
    pclose(pipe);
    EXPECT_EQ(std::string(output, length), std::string("--door --telnet --node ") + node +
                                               " --apply-dir " + KUV_DOOR_APPLY_DIR + "\n")
        << instance;
  }
}

}  // namespace
}  // namespace pack
