#include "hosts/user_host.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/command_options.h"
#include "cli/printable.h"
#include "hosts/door/door_host.h"
#include "hosts/door/sysop_log.h"
#include "hosts/stream/tty_writer.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/window_module.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace hosts {

using cli::HostOptions;
using cli::Printable;
using cli::Session;
using pc::Machine;
using pc::Milliseconds;
using pc::ProgramFolder;

namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool TerminalThere() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

// --door and the options of a door, or KUV_HOST=door, make the program a BBS door.
bool DoorWanted(const HostOptions& options) {
  return options.door || options.dropFile || options.node || options.telnet || options.noTelnet ||
         options.charset || options.ice || options.idle || options.log ||
         Variable("KUV_HOST") == "door";
}

// KUV_HOST names the host; without it, a window where there is no terminal but a display.
bool WindowWanted() {
  std::string_view asked = Variable("KUV_HOST");
  if (asked == "window") return true;
  if (asked == "terminal") return false;
  if (!asked.empty()) {
    std::fprintf(stderr,
                 "%s: unknown KUV_HOST \"%s\" (terminal, window or door); choosing the host "
                 "itself.\n",
                 program_invocation_short_name, Printable(asked).c_str());
  }
  return !TerminalThere() && (!Variable("DISPLAY").empty() || !Variable("WAYLAND_DISPLAY").empty());
}

std::string ModuleIn(const std::string& folder) {
  return std::filesystem::path(folder + "/" + WindowModuleFile).lexically_normal().string();
}

// The window host's module: beside the program in the pack folder, else in an installed system's
// folder for it (lib/kuv/ beside bin/). The display's libraries are loaded with it.
WindowEntry OpenWindowModule(std::string& why) {
  std::string beside = ModuleIn(ProgramFolder());
  std::string installed = ModuleIn(ProgramFolder() + "/" + KUV_MODULE_FROM_PROGRAMS);
  const std::string& path = access(beside.c_str(), F_OK) == 0 ? beside : installed;
  if (access(path.c_str(), F_OK) != 0) {
    why = "there is no window host (" + Printable(beside) + " or " + Printable(installed) + ")";
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module != nullptr ? dlsym(module, WindowEntryName) : nullptr;
  if (entry == nullptr) {
    // The loader's message names the module's path, and so the folder the pack is in.
    const char* error = dlerror();
    why = "the window host does not load: " + Printable(error != nullptr ? error : "no entry");
    return nullptr;
  }
  return reinterpret_cast<WindowEntry>(entry);
}

std::string NoDisplay() {
  std::string_view display = Variable("DISPLAY");
  if (display.empty()) display = Variable("WAYLAND_DISPLAY");
  if (display.empty()) return "there is no display for a window";
  return "cannot open the display " + Printable(display);
}

}  // namespace

bool RunsAsDoor(const HostOptions& options) { return DoorWanted(options); }

// An open of the terminal of its own, so that the wait can be bounded without making the shell's
// descriptor non-blocking. A file or a pipe is written as it is.
void SayAtEnd(int descriptor, std::string_view text) {
  const char* terminal = isatty(descriptor) ? ttyname(descriptor) : nullptr;
  int own = terminal != nullptr ? open(terminal, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  TtyWriter writer(own >= 0 ? own : descriptor);
  writer.Send(text);
  writer.FlushWithin(Milliseconds(3000));
  if (own >= 0) close(own);
}

int RunOnUserHost(const HostOptions& options, const UserProgram& program,
                  const std::optional<StartProblem>& problem) {
  // A file past the size limit (RLIMIT_FSIZE) then fails its write with EFBIG, a disk write error
  // that ends the program through its exit steps as a full disk does, instead of killing it
  // in the middle of a record.
  std::signal(SIGXFSZ, SIG_IGN);
  Machine machine(Session{options, {}});
  if (DoorWanted(options)) {
    int code = RunAsDoor(machine, program.run, problem);
    if (program.sysopLine != nullptr)
      LogForSysop(machine.session, program.name, program.sysopLine());
    return code;
  }
  if (WindowWanted()) {
    std::string why;
    if (WindowEntry runInWindow = OpenWindowModule(why)) {
      int code = runInWindow(machine, program.run);
      if (code != NoWindow) return code;
      why = NoDisplay();
    }
    if (!TerminalThere()) {
      std::fprintf(stderr, "%s: %s, and there is no terminal to run on.\n",
                   program_invocation_short_name, why.c_str());
      return 1;
    }
    std::fprintf(stderr, "%s: %s; using the terminal.\n", program_invocation_short_name,
                 why.c_str());
  }
  return RunOnTerminal(machine, program.run);
}

}  // namespace hosts
