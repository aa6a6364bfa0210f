/*
 * Chooses between window and terminal from the environment and the standard streams, then runs the
 * program there; a window that cannot be had falls back to the terminal with a message on stderr.
 */
#include "user_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "terminal/terminal_host.h"
#ifdef KUV_HAVE_WINDOW
#include "window/window_host.h"
#endif

namespace pc {

namespace {

// A variable set to an empty string counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A window where one is asked for, or where there is no terminal but a display.
bool WindowWanted() {
  const char* asked = std::getenv("KUV_HOST");
  if (asked != nullptr && std::string_view(asked) == "window") return true;
  // Redirecting either stream is enough to count as no terminal.
  bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  return !terminal && (Set("DISPLAY") || Set("WAYLAND_DISPLAY"));
}

}  // namespace

int RunOnUserHost(void (*program)()) {
  if (WindowWanted()) {
#ifdef KUV_HAVE_WINDOW
    if (WindowHostPossible()) return RunInWindow(program);
    std::fputs("No display for a window; using the terminal.\n", stderr);
#else
    std::fputs("There is no window host in this build; using the terminal.\n", stderr);
#endif
  }
  return RunOnTerminal(program);
}

}  // namespace pc
