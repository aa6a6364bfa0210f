// What a program may know of the BBS caller it runs for as a door: the door host sets it from the
// drop file before the program starts. Outside a door, and in a door without a drop file, it
// stays 0.
#pragma once

namespace pc {

extern long DoorNode;  // the board's node the caller is on

}  // namespace pc
