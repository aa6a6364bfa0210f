#include "us_keyboard.h"

#include <string_view>

#include "cp437.h"

namespace pc {

namespace {

// The US layout: each row's characters, unshifted and shifted, from the row's first scan code.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  uint8_t firstScanCode;
};
constexpr KeyRow UsRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
};

}  // namespace

uint8_t UsScanCode(char32_t character) {
  for (const KeyRow& row : UsRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      size_t at = character < 0x80 ? keys.find(static_cast<char>(character)) : keys.npos;
      if (at != keys.npos) return static_cast<uint8_t>(row.firstScanCode + at);
    }
  }
  return 0;
}

uint16_t KeyWordOfText(char32_t character) {
  int code = Cp437CodeOf(character);
  // Code 0 and the control codes are keys of their own, never typed text.
  if (code < 0x20 || code == 0x7F) return 0;
  return static_cast<uint16_t>(UsScanCode(character) << 8 | code);
}

}  // namespace pc
