// Text from outside the program (a folder name, a setting, a drop file) made safe to print: no
// control byte of it reaches the terminal.
#pragma once
#include <string>
#include <string_view>

namespace pc {

// The text with each control byte shown as '?'.
std::string Printable(std::string_view text);

}  // namespace pc
