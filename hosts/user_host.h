// Runs a program on the host the user has: the terminal, or a window where asked for one or where
// there is no terminal but a display, or a BBS caller's terminal where asked to be a door.
// Returns the exit code for main to return.
#pragma once
#include <string_view>

namespace pc {
int RunOnUserHost(void (*program)());
// The program is a door: its standard output is the caller's, not the user's who started it.
bool RunsAsDoor();
// Writes what the program has to say once its host is closed to the descriptor (standard output
// or error). A terminal that takes nothing (a frozen window) is given a few seconds, not for ever:
// the program's last words never keep it from ending.
void SayAtEnd(int descriptor, std::string_view text);
// For a fault found before the program runs: in a door, tells the caller in plain words that it
// cannot start and why; elsewhere the line the program writes to standard error says it all.
void TellUserCannotStart(std::string_view why);
}  // namespace pc
