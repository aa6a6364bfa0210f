// Where a door's line for the sysop goes: the file --log names; else standard error, the board's
// log, unless standard error is the caller's own terminal or channel (the door started on the
// caller's tty, or by SSH with no board between), where syslog takes it instead and the journal
// keeps it, under the program's name.
#pragma once
#include <string_view>

#include "cli/session.h"

namespace hosts {

// Standard error reaches the session's caller.
bool StandardErrorIsCallers(const cli::Session& session);
// Writes the line (ending in a line feed) for the program named, where the session's options say.
void LogForSysop(const cli::Session& session, std::string_view program, std::string_view line);

}  // namespace hosts
