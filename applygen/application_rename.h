// The application file's final name, given by the command interpreter: the alias prefix and the
// role's suffix, or in a door, when that is taken, the first free numbered name.
#pragma once

namespace applygen {

// Gives the closed file its final name through the command interpreter; reports nothing. What
// became of it is the application's renaming.
void RenameApplicationFile(int role);

}  // namespace applygen
