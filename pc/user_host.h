// Runs a program on the host the user has: the terminal, or a window where asked for one or where
// there is no terminal but a display. Returns the exit code for main to return.
#pragma once

namespace pc {
int RunOnUserHost(void (*program)());
}
