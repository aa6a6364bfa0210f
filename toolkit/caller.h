// The caller a program runs for when a BBS runs it as a door.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

namespace toolkit {

// The program runs as a door: what it reads from the keyboard a stranger typed, far away.
bool CallerIsRemote();
// The board's node the caller is on, from the board's drop file; 0 outside a door or without a
// drop file.
long CallerNode();
// The board gave a drop file; its caller's real name and alias (handle), as the board wrote them.
bool CallerKnown();
std::string_view CallerName();
std::string_view CallerAlias();

// The board's log line for a door run, for the sysop: "<program> <local time>: <caller><what>;
// ended: <how>." with the caller as "node 3, John Smith (Johnny)" (the names shown printable), or
// the node alone without a drop file; how is the door's word on how the run ended (finished,
// hang-up, time up, idle, an error and which) unless the program gives its own. A run the door
// refused to start says so in place of what.
std::string SysopLogLine(std::string_view program, std::time_t now, std::string_view what,
                         std::string_view how = {});
// The door's word on how the run ended.
std::string_view CallerRunEnd();

}  // namespace toolkit
