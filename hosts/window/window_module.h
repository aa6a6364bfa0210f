// The window host as a module beside the programs, opened only when a window is chosen, so that a
// program in a terminal never loads the display's libraries.
#pragma once

#include "pc/machine.h"

namespace hosts {

inline constexpr const char* WindowModuleFile = "kuv_window.so";

// The module's entry, by this name: runs the program in a window and returns its exit code, or
// NoWindow when no window could be opened (and nothing of the program has run).
inline constexpr const char* WindowEntryName = "KuvRunInWindow";
using WindowEntry = int (*)(pc::Machine& machine, void (*program)());
inline constexpr int NoWindow = -1;

}  // namespace hosts
