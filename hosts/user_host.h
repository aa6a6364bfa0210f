// Runs a program on the host the user has: the terminal, or a window where asked for one or where
// there is no terminal but a display, or a BBS caller's terminal where asked to be a door.
// Returns the exit code for main to return.
#pragma once

namespace pc {
int RunOnUserHost(void (*program)());
// The program is a door: its standard output is the caller's, not the user's who started it.
bool RunsAsDoor();
}  // namespace pc
