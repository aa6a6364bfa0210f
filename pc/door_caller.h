// What a program may know of the BBS caller it runs for as a door: the door host sets it from the
// drop file before the program starts. Outside a door, and in a door without a drop file, the
// node stays 0 and the names empty.
#pragma once
#include <string>

namespace pc {

extern bool DoorRuns;                // the program runs as a door: its keys are a BBS caller's
extern long DoorNode;                // the board's node the caller is on
extern bool DoorCallerKnown;         // the board gave a drop file
extern std::string DoorCallerName;   // the caller's real name
extern std::string DoorCallerAlias;  // the caller's handle on the board
// How the door run ended, in the sysop's words, set by the door host as the program ends:
// "finished", "hang-up", "time up", "idle ...", "error: ..."; and whether the program ran at all,
// or the door refused to start it.
extern std::string DoorRunEnd;
extern bool DoorProgramRan;

}  // namespace pc
