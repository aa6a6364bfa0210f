#include "door_caller.h"

namespace pc {

bool DoorRuns = false;
long DoorNode = 0;

}  // namespace pc
