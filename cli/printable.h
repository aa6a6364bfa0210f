// Text from outside the program (a folder name, a setting, a drop file) made safe to print: no
// control byte of it reaches the terminal.
#pragma once
#include <string>
#include <string_view>

namespace cli {

// The text with each control shown as '?': the C0 bytes and DEL, each byte 0x80-0x9F (the C1
// controls of an 8-bit terminal) and each UTF-8 character with such a byte in it, U+0080-U+009F
// among them.
std::string Printable(std::string_view text);

}  // namespace cli
