/*
 * Checks the code page 437 table both ways, from byte to Unicode glyph and back, and the UTF-8
 * text made from it.
 */
#include "pc/cp437.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

// Code 0 stays out of the loop: it shows as a space, as 32 does, and a glyph can map back to one
// code only.
TEST(Cp437, EveryCodeHasAPrintableGlyphThatMapsBack) {
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437Glyph(static_cast<uint8_t>(code));
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0)) << code;
    EXPECT_EQ(Cp437CodeOf(glyph), code);
  }
  EXPECT_EQ(Cp437Glyph(0), U' ');
}

TEST(Cp437, KnownGlyphsAndTheirUtf8) {
  struct Case {
    uint8_t code;
    const char* utf8;
  };
  const Case cases[] = {{1, "\u263A"},    {3, "\u2665"},    {27, "\u2190"},   {127, "\u2302"},
                        {'A', "A"},       {0x82, "\u00E9"}, {0xB0, "\u2591"}, {0xC9, "\u2554"},
                        {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"}};
  for (const Case& c : cases) {
    std::string out;
    AppendCp437(out, c.code);
    EXPECT_EQ(out, c.utf8) << int(c.code);
  }
}

}  // namespace
}  // namespace pc
