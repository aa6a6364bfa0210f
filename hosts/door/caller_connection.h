// The descriptors the caller's connection is on: standard input and output, or the one the
// board's DOOR32.SYS names as its comm handle.
#pragma once
#include <unistd.h>

namespace pc {

extern int CallerInput;
extern int CallerOutput;
// The descriptor is open and a socket or a terminal: a connection the board passed on.
bool IsConnection(long descriptor);

}  // namespace pc
