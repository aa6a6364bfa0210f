#include "../web_keys.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(WebKeys, KeysGiveTheBiosKeyWords) {
  struct Case {
    const char* code;
    const char* text;
    int modifiers;
    uint16_t word;
  };
  const Case cases[] = {
      // Keys that type no text: their words from the key table, with the modifiers held.
      {"Enter", "", 0, 0x1C0D},
      {"NumpadEnter", "", WebCtrl, 0x1C0A},
      {"Escape", "", 0, 0x011B},
      {"Tab", "", WebShift, 0x0F00},
      {"ArrowUp", "", 0, 0x4800},
      {"ArrowLeft", "", WebCtrl, 0x7300},
      {"Delete", "", WebAlt, 0xA300},
      {"F1", "", WebShift, 0x5400},
      {"F10", "", WebAlt, 0x7100},
      {"F12", "", WebCtrl, 0x8A00},
      // Alt wins over Ctrl, Ctrl over Shift.
      {"F5", "", WebShift | WebCtrl | WebAlt, 0x6C00},
      {"F5", "", WebShift | WebCtrl, 0x6200},
      // The keypad without Num Lock is the cursor keys; with it, it types its digit.
      {"Numpad8", "", 0, 0x4800},
      {"NumpadDecimal", "", 0, 0x5300},
      {"Numpad8", "8", WebNumLock, 0x0938},
      // Text keys give the word of what they type, in the user's layout.
      {"KeyA", "a", 0, 0x1E61},
      {"KeyA", "A", WebShift, 0x1E41},
      {"KeyQ", "a", 0, 0x1E61},
      {"Digit2", "@", WebShift, 0x0340},
      {"Digit2", "\xC3\xA9", 0, 0x0082},
      {"Space", " ", 0, 0x3920},
      // With Ctrl or Alt the key itself counts, as on a US keyboard.
      {"KeyA", "a", WebCtrl, 0x1E01},
      {"KeyA", "a", WebAlt, 0x1E00},
      {"BracketLeft", "[", WebCtrl, 0x1A1B},
      {"Digit1", "1", WebAlt, 0x7800},
      {"Equal", "=", WebAlt, 0x8300},
      {"Digit1", "1", WebCtrl, 0},
      // What the BIOS has no word for.
      {"ShiftLeft", "", WebShift, 0},
      {"KeyA", "\xE2\x82\xAC", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyWordOfBrowserKey(c.code, c.text, c.modifiers), c.word)
        << c.code << " '" << c.text << "' " << c.modifiers;
  }
}

TEST(WebKeys, PastedTextTypesItsKeys) {
  EXPECT_EQ(KeyWordOfBrowserText("\n"), 0x1C0D);
  EXPECT_EQ(KeyWordOfBrowserText("\t"), 0x0F09);
  EXPECT_EQ(KeyWordOfBrowserText("z"), 0x2C7A);
  EXPECT_EQ(KeyWordOfBrowserText("ab"), 0);
  EXPECT_EQ(KeyWordOfBrowserText(""), 0);
}

TEST(WebKeys, PastedTextGivesAWordACharacter) {
  // Lines end in Enter, a tab is Tab, CP437 has the umlaut and the box corner; the emoji and the
  // control code no key types are left out, and the characters after them still count.
  std::vector<uint16_t> expected = {0x1E61, 0x0081, 0x1C0D, 0x0F09, 0x00DA, 0x1F73};
  EXPECT_EQ(KeyWordsOfBrowserText("a\u00FC\n\t\u250C\U0001F600\as"), expected);
  EXPECT_TRUE(KeyWordsOfBrowserText("").empty());
}

}  // namespace
}  // namespace pc
