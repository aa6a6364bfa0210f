#include "door_caller.h"

namespace pc {

long DoorNode = 0;

}  // namespace pc
