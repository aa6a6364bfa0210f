// Characters as a US keyboard types them: the BIOS key word of each, scan code * 256 + code.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/key_table.h"

namespace pc {

// The US key that types the printable ASCII character, with Shift held where it takes Shift;
// none for any other character.
std::optional<KeyPress> UsKeyTyping(char32_t character);
// The word of the US key that types the printable ASCII character, held with the Shift the
// character takes and the modifiers given; 0 for any other character.
uint16_t UsKeyWord(char32_t character, Modifiers held = {});
// The key word of a typed character: its code page 437 code with the scan code of the US key that
// types it (0 for characters no US key has). 0 when code page 437 lacks the character.
uint16_t KeyWordOfText(char32_t character);

}  // namespace pc
