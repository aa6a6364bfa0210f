// Runs a program on the host the user has: the terminal, or a window where asked for one or where
// there is no terminal but a display, or a BBS caller's terminal where asked to be a door.
// Returns the exit code for main to return.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_options.h"
#include "hosts/door/door_host.h"

namespace hosts {

// A program as the user's host runs it, and what a door's run of it leaves for the sysop: the
// one line (see toolkit/caller.h), made once the program has ended, while its caller and how its
// run ended are still there to read, and logged under the program's name (see
// hosts/door/sysop_log.h).
struct UserProgram {
  void (*run)();
  std::string_view name = {};
  std::string (*sysopLine)() = nullptr;
};

// Runs the program on a machine of its own, on the host the options choose. A start problem
// stops a door before the program runs (see RunAsDoor); outside a door the main has said it and
// ended.
int RunOnUserHost(const cli::HostOptions& options, const UserProgram& program,
                  const std::optional<StartProblem>& problem = {});
// The program is a door: its standard output is the caller's, not the user's who started it.
bool RunsAsDoor(const cli::HostOptions& options);
// Writes what the program has to say once its host is closed to the descriptor (standard output
// or error). A terminal that takes nothing (a frozen window) is given a few seconds, not for ever:
// the program's last words never keep it from ending.
void SayAtEnd(int descriptor, std::string_view text);
}  // namespace hosts
