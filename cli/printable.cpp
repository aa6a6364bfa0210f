#include "cli/printable.h"

#include <cstddef>

namespace cli {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The length of the well-formed UTF-8 sequence of two to four bytes at the start of text, or 0.
size_t Utf8SequenceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  // Neither overlong, nor a surrogate, nor past U+10FFFF.
  unsigned char second = byte(1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

}  // namespace

// An 8-bit terminal takes each byte 0x80-0x9F for a C1 control (0x9B is CSI), a UTF-8 one takes
// C2 80 to C2 9F for them: neither reaches it. A UTF-8 character with such a byte in it is shown
// as one '?', so that what is left stays UTF-8; any other byte stays as it is.
std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) length = 1;
    std::string_view character = text.substr(i, length);
    bool control = false;
    for (char c : character) control = control || IsControl(static_cast<unsigned char>(c));
    if (control) {
      shown += '?';
    } else {
      shown += character;
    }
    i += length;
  }
  return shown;
}

}  // namespace cli
