// A rename that never replaces what holds the new name, for the machine's DOS and for the
// command interpreter that ships beside the programs.
#pragma once
#include <string>

namespace pc {

// Renames the host path from to the host path to, unless something already holds to; false
// with errno set when it did not (EEXIST when to is taken).
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace pc
