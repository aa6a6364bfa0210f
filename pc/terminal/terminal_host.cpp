#include "terminal_host.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "../machine.h"

namespace pc {

namespace {

Nanoseconds MonotonicNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

class CrudeTerminalHost : public Host {
 public:
  CrudeTerminalHost() : start_(MonotonicNow()) {}
  Nanoseconds Now() override { return MonotonicNow() - start_; }
  void Idle(Nanoseconds deadline, bool wakeOnInput) override {
    Nanoseconds left = deadline == Forever ? -1 : (deadline - Now()) / 1'000'000 + 1;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, left < 0 ? -1 : static_cast<int>(left)) > 0) Take();
    (void)wakeOnInput;
  }
  void Poll() override {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) > 0) Take();
  }
  void Present() override {
    std::string out = "\x1b[H";
    for (int row = 0; row < ScreenRows; ++row) {
      for (int column = 0; column < ScreenColumns(); ++column) {
        uint8_t c = CellAt(column, row)[0];
        out += (c >= 32 && c < 127) ? static_cast<char>(c) : ' ';
      }
      if (row + 1 < ScreenRows) out += "\r\n";
    }
    if (write(STDOUT_FILENO, out.data(), out.size()) < 0) return;
  }

 private:
  void Take() {
    char buffer[64];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 3) {
        RequestBreak();
      } else {
        PushKey(static_cast<uint8_t>(buffer[i]));
      }
    }
  }
  Nanoseconds start_;
};

}  // namespace

int RunOnTerminal(void (*program)()) {
  termios saved{};
  bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  CrudeTerminalHost host;
  ProgramResult result = RunProgram(host, program);
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return result.exitCode;
}

}  // namespace pc
