#include "../user_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "terminal_host.h"

namespace pc {

namespace {

enum class HostKind { Terminal, Window };

// A window where one is asked for, or where there is no terminal but a display.
HostKind ChooseHost() {
  const char* asked = std::getenv("KUV_HOST");
  if (asked != nullptr && std::string_view(asked) == "window") return HostKind::Window;
  const char* display = std::getenv("DISPLAY");
  bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (!terminal && display != nullptr && *display != '\0') return HostKind::Window;
  return HostKind::Terminal;
}

}  // namespace

int RunOnUserHost(void (*program)()) {
  if (ChooseHost() == HostKind::Window) {
    std::fputs("There is no window host in this build; using the terminal.\n", stderr);
  }
  return RunOnTerminal(program);
}

}  // namespace pc
