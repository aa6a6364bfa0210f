#include "hosts/web/web_keys.h"

#include <optional>
#include <string_view>
#include <utility>

#include "pc/key_table.h"
#include "pc/us_keyboard.h"

namespace hosts {

using pc::Key;
using pc::KeyWordOfText;
using pc::Modifiers;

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

// What a typed character without a code page 437 form of its own types instead, as ranges of
// code points: the plain look-alikes of the typographic characters phones and word processors put
// in (a no-break space too, which code page 437 has, is a space to the reader of an answer), and
// nothing for the marks and joiners that only shape the character before them.
struct LookAlike {
  char32_t first;
  char32_t last;
  std::string_view plain;
};
constexpr LookAlike LookAlikes[] = {
    {0x00A0, 0x00A0, " "},   {0x2000, 0x200A, " "},   {0x202F, 0x202F, " "},
    {0x205F, 0x205F, " "},   {0x3000, 0x3000, " "},   {0x2010, 0x2015, "-"},
    {0x2212, 0x2212, "-"},   {0x2018, 0x201B, "'"},   {0x2032, 0x2032, "'"},
    {0x02BC, 0x02BC, "'"},   {0x201C, 0x201F, "\""},  {0x2033, 0x2033, "\""},
    {0x2039, 0x2039, "<"},   {0x203A, 0x203A, ">"},   {0x2026, 0x2026, "..."},
    {0x00AD, 0x00AD, ""},    {0x200B, 0x200D, ""},    {0x2060, 0x2060, ""},
    {0xFEFF, 0xFEFF, ""},    {0x0300, 0x036F, ""},    {0x20D0, 0x20FF, ""},
    {0xFE00, 0xFE0F, ""},    {0x1F3FB, 0x1F3FF, ""},  {0xE0020, 0xE007F, ""},
    {0xE0100, 0xE01EF, ""}};

constexpr char32_t ZeroWidthJoiner = 0x200D;
constexpr bool RegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Appends the key words of one character: its own, its look-alike's, or one "?" as a DOS keyboard
// driver gives for what it cannot type. Line feeds are Enter and tabs Tab; the other control
// characters type nothing.
void AppendWordsOf(char32_t c, std::vector<uint16_t>& words) {
  if (c == '\n') {
    words.push_back(KeyWord(Key::Enter));
    return;
  }
  if (c == '\t') {
    words.push_back(KeyWord(Key::Tab));
    return;
  }
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return;
  for (const LookAlike& alike : LookAlikes) {
    if (c < alike.first || c > alike.last) continue;
    for (char plain : alike.plain) words.push_back(KeyWordOfText(static_cast<char32_t>(plain)));
    return;
  }
  uint16_t word = KeyWordOfText(c);
  words.push_back(word != 0 ? word : KeyWordOfText(U'?'));
}

// The code point of the UTF-8 sequence at text[start..end); U+FFFD where it is broken.
char32_t CodePoint(std::string_view text, size_t start, size_t end) {
  auto bytes = reinterpret_cast<const unsigned char*>(text.data());
  char32_t c = bytes[start];
  size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (end - start != more + 1 || (more == 0 && c >= 0x80)) return 0xFFFD;
  if (more > 0) c &= (0x3F >> more);
  for (size_t i = start + 1; i < end; ++i) c = c << 6 | (bytes[i] & 0x3F);
  return c;
}

}  // namespace

std::vector<uint16_t> KeyWordsOfBrowserKey(const char* code, const char* text, int modifiers) {
  Modifiers held{.shift = (modifiers & WebShift) != 0,
                 .ctrl = (modifiers & WebCtrl) != 0,
                 .alt = (modifiers & WebAlt) != 0};
  if (*text != '\0' && !held.ctrl && !held.alt) return KeyWordsOfBrowserText(text);
  std::optional<Key> key = KeyOfCode(code, (modifiers & WebNumLock) != 0);
  if (!key) return {};
  uint16_t word = KeyWord(*key, held);
  if (word == 0) return {};
  return {word};
}

std::vector<uint16_t> KeyWordsOfBrowserText(std::string_view text) {
  std::vector<uint16_t> words;
  // What the character before leaves to the next: after a joiner the next is part of the same
  // picture, and the second of two regional indicators makes one flag with the first.
  bool joined = false;
  bool flagBegun = false;
  size_t start = 0;
  while (start < text.size()) {
    // A character is its lead byte and the continuation bytes, 10xxxxxx, after it.
    size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    char32_t c = CodePoint(text, start, end);
    start = end;
    bool flagEnds = flagBegun && RegionalIndicator(c);
    flagBegun = RegionalIndicator(c) && !flagEnds;
    if (std::exchange(joined, c == ZeroWidthJoiner) || flagEnds) continue;
    AppendWordsOf(c, words);
  }
  return words;
}

}  // namespace hosts
