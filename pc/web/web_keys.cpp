/*
 * Finds the BIOS key word, scan code in the high byte and character in the low byte, for a key
 * press reported by a browser or for pasted text. KeyWordOfBrowserKey tries the physical key
 * first: keypad names become cursor keys, then come the fixed table, F1 to F10, and letters,
 * brackets and digits held with Ctrl or Alt. The first match wins, so the order of the steps
 * decides the result. A press that matches nothing and has neither Ctrl nor Alt is left to
 * KeyWordOfBrowserText, which works from the typed character alone.
 */
#include "web_keys.h"

#include <string_view>

#include "us_keyboard.h"

namespace pc {

namespace {

struct PressWords {
  std::string_view code;
  uint16_t plain, shift, ctrl, alt;
};
constexpr PressWords Presses[] = {
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},      {"NumpadEnter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"Escape", 0x011B, 0x011B, 0x011B, 0x0100},     {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},        {"ArrowUp", 0x4800, 0x4800, 0x8D00, 0x9800},
    {"ArrowDown", 0x5000, 0x5000, 0x9100, 0xA000},  {"ArrowLeft", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"ArrowRight", 0x4D00, 0x4D00, 0x7400, 0x9D00}, {"Home", 0x4700, 0x4700, 0x7700, 0x9700},
    {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},        {"PageUp", 0x4900, 0x4900, 0x8400, 0x9900},
    {"PageDown", 0x5100, 0x5100, 0x7600, 0xA100},   {"Insert", 0x5200, 0x5200, 0x9200, 0xA200},
    {"Delete", 0x5300, 0x5300, 0x9300, 0xA300},     {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// Without Num Lock the keypad's digits and point are the cursor and editing keys.
struct KeypadKey {
  std::string_view keypad, key;
};
constexpr KeypadKey KeypadKeys[] = {
    {"Numpad8", "ArrowUp"},      {"Numpad2", "ArrowDown"}, {"Numpad4", "ArrowLeft"},
    {"Numpad6", "ArrowRight"},   {"Numpad7", "Home"},      {"Numpad1", "End"},
    {"Numpad9", "PageUp"},       {"Numpad3", "PageDown"},  {"Numpad0", "Insert"},
    {"NumpadDecimal", "Delete"},
};

// Alt with the digit row gives scan codes 0x78-0x83 and no character.
constexpr std::string_view AltDigitRow[] = {"Digit1", "Digit2", "Digit3", "Digit4",
                                            "Digit5", "Digit6", "Digit7", "Digit8",
                                            "Digit9", "Digit0", "Minus",  "Equal"};
// Ctrl with one of [ \ ] gives the control code of the character's low five bits.
struct BracketKey {
  std::string_view code;
  char character;
};
constexpr BracketKey Brackets[] = {
    {"BracketLeft", '['}, {"Backslash", '\\'}, {"BracketRight", ']'}};

// Alt wins over Ctrl and Ctrl over Shift when several are held: Ctrl+Alt+Delete gives 0xA300, not
// 0x9300.
uint16_t Pick(const PressWords& words, int modifiers) {
  if (modifiers & WebAlt) return words.alt;
  if (modifiers & WebCtrl) return words.ctrl;
  if (modifiers & WebShift) return words.shift;
  return words.plain;
}

// Keeping five bits turns 'c' (0x63) into 3 and '[' (0x5B) into 0x1B.
uint16_t ControlWord(char character) {
  return static_cast<uint16_t>(UsScanCode(static_cast<unsigned char>(character)) << 8 |
                               (character & 0x1F));
}

// The one character of UTF-8 text; 0 for none or more than one.
char32_t OneCharacter(std::string_view text) {
  // The first byte is read next, so empty text has to leave here.
  if (text.empty()) return 0;
  auto bytes = reinterpret_cast<const unsigned char*>(text.data());
  char32_t c = bytes[0];
  // The lead byte tells how many continuation bytes follow; the size test below then rejects both
  // cut-off and longer text before the loop reads them.
  size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (text.size() != more + 1) return 0;
  // Strips the length marker from the lead byte. For C3 A9, more is 1 and the mask 0x1F, so c goes
  // from 0xC3 to 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
  if (more > 0) c &= (0x3F >> more);
  for (size_t i = 1; i <= more; ++i) c = c << 6 | (bytes[i] & 0x3F);
  return c;
}

}  // namespace

// Both strings must be non-null and end in a zero byte, since they become string views.
uint16_t KeyWordOfBrowserKey(const char* code, const char* text, int modifiers) {
  std::string_view key = code;
  // Must come before the search of Presses, so that Numpad7 becomes Home there and gives 0x4700.
  // With Num Lock on the name stays and the key's text decides.
  if (!(modifiers & WebNumLock)) {
    for (const KeypadKey& keypad : KeypadKeys) {
      if (keypad.keypad == key) key = keypad.key;
    }
  }
  for (const PressWords& words : Presses) {
    if (words.code == key) return Pick(words, modifiers);
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    // F11 and F12 have already been matched in Presses; other two-digit names such as F13 get -1
    // and fall through.
    int n = key.size() == 2 ? key[1] - '1' : key == "F10" ? 9 : -1;
    if (n >= 0) {
      // The four rows run in step with the key number: F5 has n = 4 and gives 0x3F00, with Shift
      // 0x5800, Ctrl 0x6200 and Alt 0x6C00.
      PressWords words{
          key, static_cast<uint16_t>((0x3B + n) << 8), static_cast<uint16_t>((0x54 + n) << 8),
          static_cast<uint16_t>((0x5E + n) << 8), static_cast<uint16_t>((0x68 + n) << 8)};
      return Pick(words, modifiers);
    }
  }
  bool letter = key.size() == 4 && key.starts_with("Key");
  char character = letter ? static_cast<char>(key[3] - 'A' + 'a') : 0;
  // Tested ahead of Ctrl, so that Alt wins here as it does in Pick. The low byte stays 0 because
  // the press carries no character.
  if (letter && (modifiers & WebAlt)) return static_cast<uint16_t>(UsScanCode(character) << 8);
  if (modifiers & WebCtrl) {
    if (letter) return ControlWord(character);
    for (const BracketKey& bracket : Brackets) {
      if (bracket.code == key) return ControlWord(bracket.character);
    }
  }
  if (modifiers & WebAlt) {
    for (size_t digit = 0; digit < std::size(AltDigitRow); ++digit) {
      // The index is the offset from 0x78: Digit1 gives 0x7800, Digit0 0x8100 and Equal 0x8300.
      if (AltDigitRow[digit] == key) return static_cast<uint16_t>((0x78 + digit) << 8);
    }
  }
  // Whatever text comes with an unmatched Ctrl or Alt press is ignored, so it does not type a
  // plain character.
  if (modifiers & (WebCtrl | WebAlt)) return 0;
  return KeyWordOfBrowserText(text);
}

uint16_t KeyWordOfBrowserText(const char* text) {
  // Text of several characters, such as the key name "Shift", comes back as 0 and so gives no key
  // word.
  char32_t c = OneCharacter(text);
  // Pasted lines end with Enter; a pasted tab is the Tab key.
  if (c == '\n') return 0x1C0D;
  if (c == '\t') return 0x0F09;
  return c != 0 ? KeyWordOfText(c) : 0;
}

// KeyWordOfBrowserKey still gives Ctrl+C an ordinary word with character 3, so a caller that wants
// the break has to ask here as well.
bool IsBreakKey(const char* code, int modifiers) {
  std::string_view key = code;
  return (modifiers & WebCtrl) && (key == "KeyC" || key == "Pause");
}

}  // namespace pc
