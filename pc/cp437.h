// Code page 437 as the terminal shows it: every code 0-255 has a printable glyph.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// The Unicode character shown for a CP437 code; code 0 shows as a blank.
char32_t Cp437Glyph(uint8_t code);
// Appends a character of the Basic Multilingual Plane as UTF-8.
void AppendUtf8(std::string& out, char32_t character);
// Appends the glyph of a CP437 code as UTF-8.
void AppendCp437(std::string& out, uint8_t code);
// The CP437 code whose glyph is the character, or -1 when none is.
int Cp437CodeOf(char32_t character);

}  // namespace pc
