// The connection a board passes on to a door.
#pragma once

namespace hosts {

// The descriptor is open and a socket or a terminal: a connection the board passed on.
bool IsConnection(long descriptor);

}  // namespace hosts
