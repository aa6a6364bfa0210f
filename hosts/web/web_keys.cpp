/*
 * Turns what the page reports, a key press or pasted text, into BIOS key words, with 0 standing
 * for no word throughout. A press that types text without Ctrl or Alt goes by its character; other
 * presses go by the key's position, looked up in the two tables. Pasted text is cut into
 * characters, and each takes the same character path. Nothing is kept between calls, so they can
 * come in any order.
 */
#include "web_keys.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "../../pc/key_table.h"
#include "../../pc/us_keyboard.h"

namespace pc {

namespace {

// clang-format off
constexpr std::pair<std::string_view, Key> CodeKeys[] = {
    {"Escape", Key::Esc},           {"Digit1", Key::Digit1},        {"Digit2", Key::Digit2},
    {"Digit3", Key::Digit3},        {"Digit4", Key::Digit4},        {"Digit5", Key::Digit5},
    {"Digit6", Key::Digit6},        {"Digit7", Key::Digit7},        {"Digit8", Key::Digit8},
    {"Digit9", Key::Digit9},        {"Digit0", Key::Digit0},        {"Minus", Key::Minus},
    {"Equal", Key::Equals},         {"Backspace", Key::Backspace},  {"Tab", Key::Tab},
    {"KeyQ", Key::Q},               {"KeyW", Key::W},               {"KeyE", Key::E},
    {"KeyR", Key::R},               {"KeyT", Key::T},               {"KeyY", Key::Y},
    {"KeyU", Key::U},               {"KeyI", Key::I},               {"KeyO", Key::O},
    {"KeyP", Key::P},               {"BracketLeft", Key::LeftBracket},
    {"BracketRight", Key::RightBracket},                            {"Enter", Key::Enter},
    {"NumpadEnter", Key::Enter},    {"KeyA", Key::A},               {"KeyS", Key::S},
    {"KeyD", Key::D},               {"KeyF", Key::F},               {"KeyG", Key::G},
    {"KeyH", Key::H},               {"KeyJ", Key::J},               {"KeyK", Key::K},
    {"KeyL", Key::L},               {"Semicolon", Key::Semicolon},  {"Quote", Key::Quote},
    {"Backquote", Key::Backquote},  {"Backslash", Key::Backslash},  {"KeyZ", Key::Z},
    {"KeyX", Key::X},               {"KeyC", Key::C},               {"KeyV", Key::V},
    {"KeyB", Key::B},               {"KeyN", Key::N},               {"KeyM", Key::M},
    {"Comma", Key::Comma},          {"Period", Key::Period},        {"Slash", Key::Slash},
    {"Space", Key::Space},          {"F1", Key::F1},                {"F2", Key::F2},
    {"F3", Key::F3},                {"F4", Key::F4},                {"F5", Key::F5},
    {"F6", Key::F6},                {"F7", Key::F7},                {"F8", Key::F8},
    {"F9", Key::F9},                {"F10", Key::F10},              {"Home", Key::Home},
    {"ArrowUp", Key::Up},           {"PageUp", Key::PageUp},        {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},     {"End", Key::End},              {"ArrowDown", Key::Down},
    {"PageDown", Key::PageDown},    {"Insert", Key::Insert},        {"Delete", Key::Delete},
    {"F11", Key::F11},              {"F12", Key::F12}};

// Without Num Lock the keypad's digits and point are the cursor and editing keys.
constexpr std::pair<std::string_view, Key> KeypadKeys[] = {
    {"Numpad8", Key::Up},           {"Numpad2", Key::Down},         {"Numpad4", Key::Left},
    {"Numpad6", Key::Right},        {"Numpad7", Key::Home},         {"Numpad1", Key::End},
    {"Numpad9", Key::PageUp},       {"Numpad3", Key::PageDown},     {"Numpad0", Key::Insert},
    {"NumpadDecimal", Key::Delete}};
// clang-format on

std::optional<Key> KeyOfCode(std::string_view code, bool numLock) {
  // The keypad table comes first and only without Num Lock. With it, Numpad8 matches neither
  // table, since NumpadEnter is the only keypad name in CodeKeys, and so gives no key.
  if (!numLock) {
    for (auto [keypad, key] : KeypadKeys) {
      if (keypad == code) return key;
    }
  }
  for (auto [name, key] : CodeKeys) {
    if (name == code) return key;
  }
  return std::nullopt;
}

// The one character of UTF-8 text; 0 for none or more than one.
char32_t OneCharacter(std::string_view text) {
  if (text.empty()) return 0;
  auto bytes = reinterpret_cast<const unsigned char*>(text.data());
  char32_t c = bytes[0];
  // The lead byte tells how many continuation bytes follow. Comparing that with the size refuses a
  // cut-off character or a second one, and keeps the loop below inside the text.
  size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (text.size() != more + 1) return 0;
  // Clears the length marks from the lead byte, leaving 5, 4 or 3 bits for 1, 2 or 3 continuation
  // bytes. For C3 A9, C3 becomes 3, then 3 << 6 | 0x29 gives E9, which is é.
  if (more > 0) c &= (0x3F >> more);
  for (size_t i = 1; i <= more; ++i) c = c << 6 | (bytes[i] & 0x3F);
  return c;
}

}  // namespace

uint16_t KeyWordOfBrowserKey(const char* code, const char* text, int modifiers) {
  Modifiers held{.shift = (modifiers & WebShift) != 0,
                 .ctrl = (modifiers & WebCtrl) != 0,
                 .alt = (modifiers & WebAlt) != 0};
  // Text of more than one character gives 0 here and does not fall back to the key's code. With
  // Ctrl or Alt held the text is ignored, because the word then depends on the key and its
  // modifiers.
  if (*text != '\0' && !held.ctrl && !held.alt) return KeyWordOfBrowserText(text);
  std::optional<Key> key = KeyOfCode(code, (modifiers & WebNumLock) != 0);
  return key ? KeyWord(*key, held) : 0;
}

uint16_t KeyWordOfBrowserText(const char* text) {
  char32_t c = OneCharacter(text);
  // Pasted lines end with Enter; a pasted tab is the Tab key.
  if (c == '\n') return KeyWord(Key::Enter);
  if (c == '\t') return KeyWord(Key::Tab);
  // A carriage return ends here and has no word, so a pasted CR LF gives one Enter, from its line
  // feed.
  return c != 0 ? KeyWordOfText(c) : 0;
}

std::vector<uint16_t> KeyWordsOfBrowserText(std::string_view text) {
  std::vector<uint16_t> words;
  size_t start = 0;
  while (start < text.size()) {
    // A character is its lead byte and the continuation bytes, 10xxxxxx, after it.
    size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    // The copy supplies the terminating zero that the call below needs; a view into the middle of
    // the text has none.
    std::string character(text.substr(start, end - start));
    // A character without a word is dropped, so the result can be shorter than the text: "é€"
    // gives only 0x0082.
    if (uint16_t word = KeyWordOfBrowserText(character.c_str())) words.push_back(word);
    // end is at least start + 1, so the loop moves on even when the text starts with a stray
    // continuation byte.
    start = end;
  }
  return words;
}

}  // namespace pc
