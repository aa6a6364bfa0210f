#include "door_caller.h"

namespace pc {

long DoorNode = 0;
bool DoorCallerKnown = false;
std::string DoorCallerName;
std::string DoorCallerAlias;

}  // namespace pc
