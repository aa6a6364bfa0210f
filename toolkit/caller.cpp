/*
 * Hands the door's state in pc to the programs, read afresh on each call.
 */
#include "caller.h"

#include "../pc/door_caller.h"

namespace kuv {

bool CallerIsRemote() { return pc::DoorRuns; }

long CallerNode() { return pc::DoorNode; }
bool CallerKnown() { return pc::DoorCallerKnown; }
std::string_view CallerName() { return pc::DoorCallerName; }
std::string_view CallerAlias() { return pc::DoorCallerAlias; }

}  // namespace kuv
