/*
 * Defines the program-wide door state, preset for running outside a door.
 */
#include "pc/door_caller.h"

namespace pc {

bool DoorRuns = false;
long DoorNode = 0;
bool DoorCallerKnown = false;
std::string DoorCallerName;
std::string DoorCallerAlias;
// Stands as the ending unless another is set.
std::string DoorRunEnd = "finished";
bool DoorProgramRan = true;

}  // namespace pc
