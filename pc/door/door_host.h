// The host that runs a program as a BBS door: the board has connected standard input and output
// to the caller (a socket, a pipe, or SSH's pty), whose BBS terminal takes ANSI-BBS in CP437.
#pragma once
#include <optional>
#include <string>

#include "drop_file.h"

namespace pc {

// The drop file the door runs with, read before the program starts; empty without one.
extern std::optional<DropFile> DoorDropFile;

// Runs the program for the caller, with the caller's details from the DOOR32.SYS file at
// dropFilePath where there is one; returns the exit code. A bad drop file, or a caller without
// ANSI, ends it before the program starts, with a message saying why.
int RunAsDoor(void (*program)(), const std::optional<std::string>& dropFilePath);

}  // namespace pc
