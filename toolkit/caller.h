// The caller a program runs for when a BBS runs it as a door.
#pragma once
#include <string_view>

namespace kuv {

// The program runs as a door: what it reads from the keyboard a stranger typed, far away.
bool CallerIsRemote();
// The board's node the caller is on, from the board's drop file; 0 outside a door or without a
// drop file.
long CallerNode();
// The board gave a drop file; its caller's real name and alias (handle), as the board wrote them.
bool CallerKnown();
std::string_view CallerName();
std::string_view CallerAlias();

}  // namespace kuv
