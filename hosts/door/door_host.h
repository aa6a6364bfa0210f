// The host that runs a program as a BBS door: the board has connected standard input and output
// to the caller (a socket, a pipe, or SSH's pty), whose BBS terminal takes ANSI-BBS in CP437.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "drop_file.h"

namespace pc {

// The drop file the door runs with, read before the program starts; empty without one.
extern std::optional<DropFile> DoorDropFile;

// What the caller is asked whenever the door meets a fault only the sysop can mend.
inline constexpr std::string_view AskTheSysop = "Please tell the sysop.";
// Says to the caller, in plain text, that the door cannot start and why, and asks them to tell
// the sysop; for a fault found before the door has taken the connection.
void TellCallerCannotStart(std::string_view why);

// Runs the program for the caller, with the caller's details from the DOOR32.SYS file at
// dropFilePath where there is one; returns the exit code. A bad drop file, or a caller without
// ANSI, ends it before the program starts, with a message saying why.
int RunAsDoor(void (*program)(), const std::optional<std::string>& dropFilePath);

}  // namespace pc
