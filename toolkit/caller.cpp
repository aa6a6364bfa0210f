#include "caller.h"

#include "../pc/door_caller.h"

namespace kuv {

long CallerNode() { return pc::DoorNode; }

}  // namespace kuv
