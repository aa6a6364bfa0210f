#include "caller.h"

#include "../pc/door_caller.h"

namespace kuv {

bool CallerIsRemote() { return pc::DoorRuns; }

long CallerNode() { return pc::DoorNode; }

}  // namespace kuv
