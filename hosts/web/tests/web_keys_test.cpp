/*
 * Checks the two ways browser input becomes BIOS key words, which hold a scan code in the high
 * byte and a character in the low one. KeyWordsOfBrowserKey takes one key press with its
 * modifiers, KeyWordsOfBrowserText a run of UTF-8 text. Both replace characters that CP437 lacks
 * in the same way, and both return a list, since one input can give no word, one or several.
 */
#include "hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include "pc/us_keyboard.h"

namespace hosts {

using pc::UsKeyWord;

namespace {

TEST(WebKeys, KeysGiveTheBiosKeyWords) {
  struct Case {
    // The physical key, whatever the layout. KeyQ with the text "a", as on a French keyboard,
    // gives 0x1E61, the word of the US A key.
    const char* code;
    const char* text;
    int modifiers;
    // Zero stands for a key that gives no word. A character without a US key has scan code 0: é is
    // 0x82 in CP437, hence 0x0082.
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
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> words;
    // A zero row expects an empty list, not a list holding a zero word.
    if (c.word != 0) words.push_back(c.word);
    EXPECT_EQ(KeyWordsOfBrowserKey(c.code, c.text, c.modifiers), words)
        << c.code << " '" << c.text << "' " << c.modifiers;
  }
}

TEST(WebKeys, TextTypesAsADosKeyboardDriverWould) {
  constexpr uint16_t Question = 0x353F, Quote = 0x2827, DoubleQuote = 0x2822, Dash = 0x0C2D,
                     Point = 0x342E, Space = 0x3920;
  struct Case {
    const char* what;
    std::string_view text;
    std::vector<uint16_t> words;
  };
  // Substitution counts what the reader sees as one character, not code points. Three people
  // joined by two U+200D give one question mark, while four regional indicators pair up into two
  // flags and give two. The broken sequence has two bytes of a three-byte character and still
  // gives a single mark.
  const Case cases[] = {
      {"a line end is Enter, a tab Tab", "\n\t", {0x1C0D, 0x0F09}},
      {"letters with their US keys", "z", {0x2C7A}},
      {"CP437's own characters by their codes", "\u00FC\u250C\u00BD", {0x0081, 0x00DA, 0x00AB}},
      {"typographic quotes", "\u2018\u2019\u201A\u201C\u201D\u201E\u2032\u2033",
       {Quote, Quote, Quote, DoubleQuote, DoubleQuote, DoubleQuote, Quote, DoubleQuote}},
      {"dashes and the minus sign", "\u2010\u2011\u2013\u2014\u2015\u2212",
       {Dash, Dash, Dash, Dash, Dash, Dash}},
      {"the ellipsis", "\u2026", {Point, Point, Point}},
      {"no-break and narrow spaces", "\u00A0\u2009\u202F\u3000", {Space, Space, Space, Space}},
      {"what CP437 lacks is one question mark each", "\u20AC\u0416\u4E2D\U0001F600",
       {Question, Question, Question, Question}},
      {"CP437's glyphs of control codes are no controls", "\u263A\u2302", {Question, Question}},
      {"an emoji with its skin tone and variation selector is one",
       "\U0001F44D\U0001F3FD\u2764\uFE0F", {Question, Question}},
      {"a family joined by joiners is one", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
       {Question}},
      {"a flag is two regional indicators", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7",
       {Question, Question}},
      {"a combining mark belongs to its letter", "q\u0303", {0x1071}},
      {"zero-width characters and the soft hyphen type nothing", "\u200B\uFEFF\u00AD", {}},
      {"control characters type nothing", "\a\x1B\u0085", {}},
      {"a broken sequence is one question mark", "\xE2\x80", {Question}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    // Comparing whole lists also catches a dropped, doubled or reordered word.
    EXPECT_EQ(KeyWordsOfBrowserText(c.text), c.words) << c.what;
  }
}

TEST(WebKeys, APhonesPunctuationIsKept) {
  std::vector<uint16_t> expected;
  // The expected words come from plain ASCII, one per character. The browser's text has 16
  // characters and the ASCII 18, because the ellipsis becomes three points.
  for (char c : std::string_view("I'm \"ok\" - fine...")) expected.push_back(UsKeyWord(c));
  EXPECT_EQ(KeyWordsOfBrowserText("I\u2019m \u201Cok\u201D \u2013 fine\u2026"), expected);
}

TEST(WebKeys, AKeyThatTypesALookAlikeTypesItAll) {
  // The parentheses matter: they make three copies of the point's word, where braces would make a
  // list of the two numbers.
  std::vector<uint16_t> dots(3, 0x342E);
  EXPECT_EQ(KeyWordsOfBrowserKey("Semicolon", "\u2026", 0), dots);
  // The typed text decides, not the key: the euro sign is not in CP437, so the E key gives a
  // question mark here.
  EXPECT_EQ(KeyWordsOfBrowserKey("KeyE", "\u20AC", 0), std::vector<uint16_t>{0x353F});
}

}  // namespace
}  // namespace hosts
