// Length-prefixed strings of at most 255 characters; joining keeps the first 255 and drops the
// rest.
#pragma once
#include <cstdint>
#include <string_view>

namespace toolkit {

struct ShortString {
  uint8_t length = 0;
  char text[255] = {};
};

constexpr std::string_view View(const ShortString& s) { return {s.text, s.length}; }

constexpr void Append(ShortString& s, char c) {
  if (s.length < 255) s.text[s.length++] = c;
}

constexpr void Append(ShortString& s, std::string_view more) {
  for (char c : more) Append(s, c);
}

constexpr ShortString MakeShortString(std::string_view text) {
  ShortString s;
  Append(s, text);
  return s;
}

constexpr void RemoveLast(ShortString& s) {
  if (s.length > 0) --s.length;
}

}  // namespace toolkit
