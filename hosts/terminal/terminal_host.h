// The host that shows the emulated PC in the terminal the program was started from.
#pragma once
#include "pc/machine.h"

namespace hosts {

// Runs the program on the machine in the terminal and gives the terminal back as the program left
// it; returns the exit code.
int RunOnTerminal(pc::Machine& machine, void (*program)());

}  // namespace hosts
