// Runs a program on the host the user has: the terminal, or a window where asked for one or where
// there is no terminal but a display, or a BBS caller's terminal where asked to be a door.
// Returns the exit code for main to return.
#pragma once
#include <optional>
#include <string_view>

#include "hosts/door/door_host.h"

namespace pc {
// A start problem stops a door before the program runs (see RunAsDoor); outside a door the main
// has said it and ended.
int RunOnUserHost(void (*program)(), const std::optional<StartProblem>& problem = {});
// The program is a door: its standard output is the caller's, not the user's who started it.
bool RunsAsDoor();
// Writes what the program has to say once its host is closed to the descriptor (standard output
// or error). A terminal that takes nothing (a frozen window) is given a few seconds, not for ever:
// the program's last words never keep it from ending.
void SayAtEnd(int descriptor, std::string_view text);
// A door's one line for the sysop, for the program named: to the board's log or where --log says
// (see hosts/door/sysop_log.h).
void LogForSysop(std::string_view program, std::string_view line);
}  // namespace pc
