#include "pc/us_keyboard.h"

#include "pc/cp437.h"

namespace pc {

namespace {

constexpr char32_t CharacterOf(uint16_t keyword) { return keyword & 0xFF; }

}  // namespace

// The key table's plain and Shift words carry the US layout's characters.
std::optional<KeyPress> UsKeyTyping(char32_t character) {
  if (character < 0x20 || character >= 0x7F) return std::nullopt;
  for (const KeyWords& words : KeyTable) {
    if (CharacterOf(words.plain) == character) return KeyPress{words.key, {}};
    if (CharacterOf(words.shift) == character) return KeyPress{words.key, {.shift = true}};
  }
  return std::nullopt;
}

uint16_t UsKeyWord(char32_t character, Modifiers held) {
  std::optional<KeyPress> typing = UsKeyTyping(character);
  if (!typing) return 0;
  held.shift = held.shift || typing->held.shift;
  return KeyWord(typing->key, held);
}

uint16_t KeyWordOfText(char32_t character) {
  int code = Cp437CodeOf(character);
  // Code 0 and the control codes are keys of their own, never typed text.
  if (code < 0x20 || code == 0x7F) return 0;
  uint16_t word = UsKeyWord(character);
  return word != 0 ? word : static_cast<uint16_t>(code);
}

}  // namespace pc
