// The host that shows the emulated PC in the terminal the program was started from.
#pragma once

namespace pc {

// Runs the program in the terminal and gives the terminal back as the program left it; returns
// the exit code.
int RunOnTerminal(void (*program)());

}  // namespace pc
