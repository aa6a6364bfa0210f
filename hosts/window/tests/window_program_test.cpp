// A program from the pack as the user starts it, choosing the window: the window module beside it
// loads and shows the program; a display without a server falls back to the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "testing/pty_run.h"
#include "testing/temporary_folder.h"
#include "hosts/window/tests/xvfb.h"

namespace hosts {

namespace {

// Sets environment variables for the test's span, and puts back what was there.
using Variables = std::map<std::string, const char*>;
class Environment {
 public:
  explicit Environment(const Variables& values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name.c_str());
      before_[name] = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
      if (value != nullptr) {
        setenv(name.c_str(), value, 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  ~Environment() {
    for (const auto& [name, value] : before_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> before_;
};

// An X display number nothing listens on.
std::string DeadDisplay() {
  int n = 99;
  struct stat info;
  while (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &info) == 0) ++n;
  return ":" + std::to_string(n);
}

struct Ended {
  int code = -1;
  std::string errors;
  std::string maps;  // the mappings of the process a moment before the end
};

// Runs the program with no terminal (input from /dev/null, output into pipes); after settle, reads
// its mappings and sends SIGTERM, unless it has ended by itself by then.
Ended RunWithoutTerminal(std::chrono::milliseconds settle, const char* program = KUV_PROGRAM) {
  int errors[2];
  if (pipe(errors) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    close(errors[0]);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errors[1]);
  Ended ended;
  auto until = std::chrono::steady_clock::now() + settle;
  int status = 0;
  bool done = false;
  while (!done && std::chrono::steady_clock::now() < until) {
    done = waitpid(pid, &status, WNOHANG) == pid;
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!done) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << maps.rdbuf();
    ended.maps = text.str();
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(errors[0], buffer, sizeof buffer)) > 0) ended.errors.append(buffer, n);
  close(errors[0]);
  ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ended;
}

TEST(WindowProgram, OpensTheModuleBesideItAndShowsAWindow) {
  window_test::Xvfb server;
  if (!server.Running()) GTEST_SKIP() << server.Why();
  Environment environment(Variables{{"KUV_HOST", "window"}});
  Ended ended = RunWithoutTerminal(std::chrono::milliseconds(1500));
  EXPECT_NE(ended.maps.find("/kuv_window.so"), std::string::npos) << "the window host is running";
  EXPECT_NE(ended.maps.find("libSDL2"), std::string::npos);
  EXPECT_EQ(ended.code, 255) << "SIGTERM ends it as Ctrl-Break does";
  EXPECT_EQ(ended.errors, "");
}

TEST(WindowProgram, DisplayWithoutServerAndNoTerminalEndsWithAClearMessage) {
  std::string display = DeadDisplay();
  Environment environment(Variables{{"KUV_HOST", "window"}, {"DISPLAY", display.c_str()}});
  Ended ended = RunWithoutTerminal(std::chrono::milliseconds(10'000));
  EXPECT_EQ(ended.code, 1);
  EXPECT_EQ(ended.errors,
            "applygen: cannot open the display " + display +
                ", and there is no terminal to run on.\n");
}

TEST(WindowProgram, DisplayWithoutServerFallsBackToTheTerminal) {
  std::string display = DeadDisplay();
  Environment environment(Variables{{"KUV_HOST", "window"}, {"DISPLAY", display.c_str()}});
  testing::PtyRun run({KUV_PROGRAM}, KUV_PACK_DIR);
  auto showsMenu = [&] {
    for (int row = 0; row < 25; ++row) {
      if (run.vt.RowText(row).find("ARTIST") != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(run.PumpUntil(showsMenu)) << "the program's menu on the terminal";
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Finish(), 255);
  EXPECT_TRUE(run.ModesRestored());
}

// Runs a command line of xdotool's; true when it succeeded.
bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The display's connection killed (as a window manager's kill or xkill does), or the window
// destroyed by another client, while applygen waits for its first answer: the program ends
// through its exit steps as on a closed window, so the empty application goes and the notice
// comes, instead of Xlib ending the process.
TEST(WindowProgram, TheDisplaysOrTheWindowsLossEndsTheProgramThroughItsExitSteps) {
  window_test::Xvfb server;
  if (!server.Running()) GTEST_SKIP() << server.Why();
  if (!Xdotool("version")) GTEST_SKIP() << "xdotool is not installed";
  auto waitFor = [](const std::function<bool()>& condition, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (condition()) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  };
  Environment environment(Variables{{"KUV_HOST", "window"}});
  for (const char* loss : {"windowkill", "windowclose"}) {
    SCOPED_TRACE(loss);
    testing::TemporaryFolder folder;
    pid_t pid = fork();
    if (pid == 0) {
      int nothing = open("/dev/null", O_RDWR);
      int notice = open("notice", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(nothing, STDIN_FILENO);
      dup2(notice, STDOUT_FILENO);
      dup2(notice, STDERR_FILENO);
      execl(KUV_PROGRAM, KUV_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    EXPECT_TRUE(waitFor([] { return Xdotool("search --name '^KuV$'"); }, 10'000));
    // The title's fade takes its time; Enter is taken once the menu waits.
    bool created = waitFor(
        [] {
          Xdotool("search --name '^KuV$' windowfocus --sync key Return");
          return std::filesystem::exists("ANSIAPP.KUV");
        },
        20'000);
    EXPECT_TRUE(created) << "the role chosen";
    EXPECT_TRUE(Xdotool(std::string("search --name '^KuV$' ") + loss));
    int status = 0;
    EXPECT_TRUE(waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10'000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, WNOHANG);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_FALSE(std::filesystem::exists("ANSIAPP.KUV"));
    std::ifstream notice("notice");
    std::string said(std::istreambuf_iterator<char>(notice), {});
    EXPECT_EQ(said, "No answer was given, so no application was kept.\n");
  }
}

// A module that does not load is named in the message by its path, whose controls (a pack folder
// named with a title-setting sequence) are shown as '?'.
TEST(WindowProgram, AModuleThatDoesNotLoadIsToldPrintably) {
  namespace fs = std::filesystem;
  testing::TemporaryFolder folder;
  fs::path pack = folder.Path() / "pack\x1b]0;owned\x07";
  fs::create_directory(pack);
  fs::copy_file(KUV_PROGRAM, pack / "applygen");
  std::ofstream(pack / "kuv_window.so") << "not a module";
  std::string display = DeadDisplay();
  Environment environment(Variables{{"KUV_HOST", "window"}, {"DISPLAY", display.c_str()}});
  Ended ended = RunWithoutTerminal(std::chrono::milliseconds(10'000), (pack / "applygen").c_str());
  EXPECT_EQ(ended.code, 1);
  EXPECT_NE(ended.errors.find("the window host does not load: "), std::string::npos)
      << ended.errors;
  EXPECT_NE(ended.errors.find("pack?]0;owned?/kuv_window.so"), std::string::npos) << ended.errors;
  EXPECT_EQ(ended.errors.find_first_of("\x1b\x07"), std::string::npos) << ended.errors;
}

TEST(WindowProgram, UnknownHostNameGetsAWarning) {
  Environment environment(Variables{{"KUV_HOST", "vga\x1b[2J"}, {"DISPLAY", nullptr}});
  Ended ended = RunWithoutTerminal(std::chrono::milliseconds(10'000));
  std::string firstLine = ended.errors.substr(0, ended.errors.find('\n') + 1);
  EXPECT_EQ(firstLine,
            "applygen: unknown KUV_HOST \"vga?[2J\" (terminal, window or door); choosing the "
            "host itself.\n");
}

}  // namespace

}  // namespace hosts
