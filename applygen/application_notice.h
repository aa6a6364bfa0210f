// What became of the application file, told on the terminal once the program has given it back:
// its final name, or the name it kept and why, and where an earlier application under the same
// working name went.
#pragma once
#include <string>
#include <string_view>

#include "applygen/application_file.h"

namespace applygen {

// The line to print, ending in a line feed; empty when there is nothing to tell (the menu was
// left with Esc). folder is where the files are.
std::string ApplicationNotice(std::string_view folder);

}  // namespace applygen
