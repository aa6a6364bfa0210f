/*
 * Checks KeyWord, which packs a key and the modifiers held with it into 16 bits, scan code in the
 * high byte and character in the low byte. Fixed words are checked first, then which modifier
 * wins, then characters taken through UsKeyTyping and back through KeyWord, which must return the
 * same character.
 */
#include "pc/key_table.h"

#include <gtest/gtest.h>

#include "pc/us_keyboard.h"

namespace pc {
namespace {

TEST(KeyTable, GivesTheBiosKeyWords) {
  struct Case {
    Key key;
    Modifiers held;
    uint16_t word;
  };
  // The high byte can depend on the modifier: F1 gives 0x3B, 0x54, 0x5E or 0x68. A low byte of 0
  // means no character, and a whole word of 0 means the combination gives nothing.
  const Case cases[] = {
      {Key::Enter, {}, 0x1C0D},
      {Key::Esc, {}, 0x011B},
      {Key::Backspace, {}, 0x0E08},
      {Key::Tab, {}, 0x0F09},
      {Key::Tab, {.shift = true}, 0x0F00},
      {Key::Up, {}, 0x4800},
      {Key::Down, {}, 0x5000},
      {Key::Left, {}, 0x4B00},
      {Key::Right, {}, 0x4D00},
      {Key::Home, {}, 0x4700},
      {Key::End, {}, 0x4F00},
      {Key::PageUp, {}, 0x4900},
      {Key::PageDown, {}, 0x5100},
      {Key::Insert, {}, 0x5200},
      {Key::Delete, {}, 0x5300},
      {Key::Left, {.ctrl = true}, 0x7300},
      {Key::Right, {.ctrl = true}, 0x7400},
      {Key::F1, {}, 0x3B00},
      {Key::F10, {}, 0x4400},
      {Key::F11, {}, 0x8500},
      {Key::F12, {}, 0x8600},
      {Key::F1, {.shift = true}, 0x5400},
      {Key::F10, {.shift = true}, 0x5D00},
      {Key::F1, {.ctrl = true}, 0x5E00},
      {Key::F10, {.ctrl = true}, 0x6700},
      {Key::F1, {.alt = true}, 0x6800},
      {Key::F10, {.alt = true}, 0x7100},
      {Key::A, {}, 0x1E61},
      {Key::A, {.shift = true}, 0x1E41},
      {Key::A, {.ctrl = true}, 0x1E01},
      {Key::A, {.alt = true}, 0x1E00},
      {Key::Digit1, {.alt = true}, 0x7800},
      {Key::Equals, {.alt = true}, 0x8300},
      {Key::Space, {.alt = true}, 0x3920},
      {Key::Digit1, {.ctrl = true}, 0},  // no word at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyWord(c.key, c.held), c.word) << "key " << int(c.key);
  }
}

// F2 has a different word under each modifier, so the result shows which one KeyWord followed.
TEST(KeyTable, AltWinsOverCtrlAndCtrlOverShift) {
  EXPECT_EQ(KeyWord(Key::F2, {.shift = true, .ctrl = true, .alt = true}), 0x6900);
  EXPECT_EQ(KeyWord(Key::F2, {.shift = true, .alt = true}), 0x6900);
  EXPECT_EQ(KeyWord(Key::F2, {.shift = true, .ctrl = true}), 0x5F00);
  EXPECT_EQ(KeyWord(Key::F2, {.shift = true}), 0x5500);
}

TEST(KeyTable, EveryPrintableCharacterHasOneUsKeyOnItsOwnScanCode) {
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    std::optional<KeyPress> typing = UsKeyTyping(c);
    ASSERT_TRUE(typing) << char(c);
    uint16_t word = KeyWord(typing->key, typing->held);
    EXPECT_EQ(word & 0xFF, c) << char(c);
    const KeyWords& row = KeyTable[static_cast<size_t>(typing->key)];
    // Shift may change the character but not the scan code, so both high bytes must agree.
    EXPECT_EQ(row.plain >> 8, row.shift >> 8) << char(c);
  }
  EXPECT_FALSE(UsKeyTyping(U'\r'));
  EXPECT_FALSE(UsKeyTyping(U'\x7f'));
  EXPECT_FALSE(UsKeyTyping(U'é'));
}

// For a, 0x1E61, the scan part is 0x1E00: Shift gives 0x61 - 0x20 = 0x41, Ctrl 0x61 - 0x60 = 0x01,
// Alt 0.
TEST(KeyTable, LettersGiveTheirControlCodeWithCtrlAndNoCharacterWithAlt) {
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    Key key = UsKeyTyping(c)->key;
    uint16_t scan = KeyWord(key) & 0xFF00;
    EXPECT_EQ(KeyWord(key, {.shift = true}), scan | (c - 0x20)) << char(c);
    EXPECT_EQ(KeyWord(key, {.ctrl = true}), scan | (c - 0x60)) << char(c);
    EXPECT_EQ(KeyWord(key, {.alt = true}), scan) << char(c);
  }
}

}  // namespace
}  // namespace pc
