#include "pc/us_keyboard.h"

#include "pc/cp437.h"

namespace pc {

uint16_t KeyWordOfText(char32_t character) {
  int code = Cp437CodeOf(character);
  // Code 0 and the control codes are keys of their own, never typed text.
  if (code < 0x20 || code == 0x7F) return 0;
  uint16_t word = UsKeyWord(character);
  return word != 0 ? word : static_cast<uint16_t>(code);
}

}  // namespace pc
