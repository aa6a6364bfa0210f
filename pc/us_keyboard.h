// Characters as a US keyboard types them: the BIOS key word of each, scan code * 256 + code.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/key_table.h"

namespace pc {

// The US key that types the printable ASCII character, with Shift held where it takes Shift;
// none for any other character. The key table's plain and Shift words carry the US layout's
// characters.
constexpr std::optional<KeyPress> UsKeyTyping(char32_t character) {
  if (character < 0x20 || character >= 0x7F) return std::nullopt;
  for (const KeyWords& words : KeyTable) {
    if ((words.plain & 0xFF) == character) return KeyPress{words.key, {}};
    if ((words.shift & 0xFF) == character) return KeyPress{words.key, {.shift = true}};
  }
  return std::nullopt;
}
// The word of the US key that types the printable ASCII character, held with the Shift the
// character takes and the modifiers given; 0 for any other character.
constexpr uint16_t UsKeyWord(char32_t character, Modifiers held = {}) {
  std::optional<KeyPress> typing = UsKeyTyping(character);
  if (!typing) return 0;
  held.shift = held.shift || typing->held.shift;
  return KeyWord(typing->key, held);
}
// The key word of a typed character: its code page 437 code with the scan code of the US key that
// types it (0 for characters no US key has). 0 when code page 437 lacks the character.
uint16_t KeyWordOfText(char32_t character);

}  // namespace pc
