// A rename that never replaces what holds the new name, for the machine's DOS and for the
// command interpreter that ships beside the programs.
#pragma once
#include <string>

namespace pc {

enum class RenameResult {
  Renamed,
  NotRenamed,      // the file has its old name only; errno says why (EEXIST when to is taken)
  UnderBothNames,  // the fallback's link was made and neither name could be removed since
};

// Renames the host path from to the host path to, unless something already holds to.
RenameResult RenameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace pc
