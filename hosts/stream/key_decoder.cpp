#include "hosts/stream/key_decoder.h"

#include <array>
#include <utility>

#include "pc/cp437.h"
#include "pc/key_table.h"
#include "pc/key_words.h"
#include "pc/us_keyboard.h"

namespace hosts {

using pc::Cp437CodeOf;
using pc::EnterKey;
using pc::EscKey;
using pc::Forever;
using pc::Key;
using pc::Modifiers;
using pc::Nanoseconds;
using pc::ShiftTabKey;
using pc::UsKeyWord;

namespace {

constexpr uint8_t EscByte = 0x1B;

constexpr Modifiers CtrlHeld{.ctrl = true};
constexpr Modifiers AltHeld{.alt = true};

// clang-format off
// Control characters that are not Ctrl with a letter.
constexpr std::pair<uint8_t, uint16_t> ControlKeys[] = {
    {0, KeyWord(Key::Digit2, CtrlHeld)},     {8, KeyWord(Key::Backspace)},
    {9, KeyWord(Key::Tab)},                  {13, KeyWord(Key::Enter)},
    {28, KeyWord(Key::Backslash, CtrlHeld)}, {29, KeyWord(Key::RightBracket, CtrlHeld)},
    {30, KeyWord(Key::Digit6, CtrlHeld)},    {31, KeyWord(Key::Minus, CtrlHeld)},
    {127, KeyWord(Key::Backspace)}};
// Esc followed by a control character: Alt with that key.
constexpr std::pair<uint8_t, uint16_t> AltControlKeys[] = {
    {8, KeyWord(Key::Backspace, AltHeld)},   {127, KeyWord(Key::Backspace, AltHeld)},
    {9, KeyWord(Key::Tab, AltHeld)},         {13, KeyWord(Key::Enter, AltHeld)}};
// clang-format on

// CSI or SS3 sequences ending in a letter.
constexpr std::pair<char, Key> LetterFinals[] = {
    {'A', Key::Up},  {'B', Key::Down}, {'C', Key::Right}, {'D', Key::Left}, {'H', Key::Home},
    {'F', Key::End}, {'P', Key::F1},   {'Q', Key::F2},    {'R', Key::F3},   {'S', Key::F4}};
// The Linux console's F1-F5: CSI [ A to CSI [ E.
constexpr Key LinuxFunctionKeys[] = {Key::F1, Key::F2, Key::F3, Key::F4, Key::F5};
// CSI n ~ sequences. The Linux console and rxvt send Shift-F3 to Shift-F10 as F13 to F20.
struct TildeCode {
  int code;
  Key key;
  bool shifted = false;
};
constexpr TildeCode TildeCodes[] = {
    {1, Key::Home},      {2, Key::Insert},    {3, Key::Delete},    {4, Key::End},
    {5, Key::PageUp},    {6, Key::PageDown},  {7, Key::Home},      {8, Key::End},
    {11, Key::F1},       {12, Key::F2},       {13, Key::F3},       {14, Key::F4},
    {15, Key::F5},       {17, Key::F6},       {18, Key::F7},       {19, Key::F8},
    {20, Key::F9},       {21, Key::F10},      {23, Key::F11},      {24, Key::F12},
    {25, Key::F3, true}, {26, Key::F4, true}, {28, Key::F5, true}, {29, Key::F6, true},
    {31, Key::F7, true}, {32, Key::F8, true}, {33, Key::F9, true}, {34, Key::F10, true}};
constexpr int ShiftModifier = 2;

// The words of each byte below 128, alone and after an Esc (Alt held): looked up for every byte
// typed, so worked out from the key table as the program is built.
struct ByteWords {
  std::array<uint16_t, 128> plain{};
  std::array<uint16_t, 128> alt{};
};
constexpr ByteWords WordsOfBytes = [] {
  ByteWords w;
  for (char32_t byte = 0; byte < 128; ++byte) {
    w.plain[byte] = byte < 32 ? UsKeyWord(U'a' + byte - 1, CtrlHeld) : UsKeyWord(byte);
    w.alt[byte] = UsKeyWord(byte, AltHeld);
  }
  for (auto [control, keyword] : ControlKeys) w.plain[control] = keyword;
  return w;
}();

uint16_t AltWordOf(uint8_t byte) { return byte < 128 ? WordsOfBytes.alt[byte] : 0; }

void EmitKey(std::vector<KeyEvent>& out, int keyword) {
  out.push_back({KeyEvent::Kind::Key, static_cast<uint16_t>(keyword)});
}

// The xterm modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl).
uint16_t WithModifier(Key key, int modifier) {
  int bits = modifier > 1 ? modifier - 1 : 0;
  return KeyWord(key, {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0});
}

// Parameters of a CSI sequence: up to two numbers separated by ';'; sub-parameters after ':' and
// further numbers are ignored.
void ReadParameters(std::string_view text, int& first, int& second) {
  first = second = 0;
  int* target = &first;
  for (size_t i = 0; i < text.size() && target != nullptr; ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (*target < 10000) *target = *target * 10 + (c - '0');
    } else if (c == ';') {
      target = target == &first ? &second : nullptr;
    } else if (c == ':') {
      while (i + 1 < text.size() && text[i + 1] != ';') ++i;
    }
  }
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<TerminalKeyString> terminalKeys)
    : terminalKeys_(std::move(terminalKeys)) {}

void KeyDecoder::Feed(std::string_view bytes, Nanoseconds now, std::vector<KeyEvent>& out) {
  Expire(now, out);
  for (char c : bytes) AppendEventsOf(static_cast<uint8_t>(c), out);
  if (!bytes.empty()) lastByte_ = now;
}

Nanoseconds KeyDecoder::Deadline() const {
  return pendingLength_ == 0 ? Forever : lastByte_ + EscapeTimeout;
}

void KeyDecoder::Expire(Nanoseconds now, std::vector<KeyEvent>& out) {
  if (pendingLength_ == 0 || now < Deadline()) return;
  overlong_ = false;
  // A lone Esc is the Esc key; Esc with one more character was Alt with it.
  if (Pending(0) == EscByte && pendingLength_ == 1) EmitKey(out, EscKey);
  if (Pending(0) == EscByte && pendingLength_ == 2) EmitKey(out, AltWordOf(Pending(1)));
  pendingLength_ = 0;
}

void KeyDecoder::AppendEventsOf(uint8_t byte, std::vector<KeyEvent>& out) {
  if (pendingLength_ > 0) {
    if (Pending(0) == EscByte) {
      AppendEventsOfEscaped(byte, out);
    } else {
      AppendEventsOfUtf8(byte, out);
    }
    return;
  }
  if (byte == EscByte || (byte >= 0xC2 && byte <= 0xF4)) {
    Keep(byte);
    return;
  }
  if (byte >= 0x80) return;  // not the start of a UTF-8 character
  if (byte == 3) {
    out.push_back({KeyEvent::Kind::Break, 0});
    return;
  }
  if (byte == 26) {
    out.push_back({KeyEvent::Kind::Suspend, 0});
    return;
  }
  EmitKey(out, WordsOfBytes.plain[byte]);
}

void KeyDecoder::AppendEventsOfEscaped(uint8_t byte, std::vector<KeyEvent>& out) {
  if (pendingLength_ == 1) {
    if (byte == '[' || byte == 'O') {
      Keep(byte);
      return;
    }
    pendingLength_ = 0;
    if (byte >= 32 && byte < 127) {
      EmitKey(out, AltWordOf(byte));
      return;
    }
    for (auto [control, keyword] : AltControlKeys) {
      if (control == byte) {
        EmitKey(out, keyword);
        return;
      }
    }
    // Esc before anything else was the Esc key.
    EmitKey(out, EscKey);
    AppendEventsOf(byte, out);
    return;
  }
  bool csi = Pending(1) == '[';
  bool linuxFunctionKey = csi && pendingLength_ == 3 && Pending(2) == '[';
  if (csi && pendingLength_ == 2 && byte == '[') {
    Keep(byte);
    return;
  }
  bool parameter = byte >= 0x20 && byte <= 0x3F && !linuxFunctionKey;
  if (parameter && (csi || (byte >= '0' && byte <= '9'))) {
    if (pendingLength_ < LongestSequence) {
      Keep(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    Keep(byte);
    Complete(out);
    return;
  }
  // Broken off: drop what came so far and read the byte afresh.
  pendingLength_ = 0;
  overlong_ = false;
  AppendEventsOf(byte, out);
}

void KeyDecoder::AppendEventsOfUtf8(uint8_t byte, std::vector<KeyEvent>& out) {
  if ((byte & 0xC0) != 0x80) {
    pendingLength_ = 0;
    AppendEventsOf(byte, out);
    return;
  }
  Keep(byte);
  uint8_t lead = Pending(0);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (pendingLength_ < length) return;
  char32_t character = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) character = character << 6 | (Pending(i) & 0x3F);
  pendingLength_ = 0;
  int code = Cp437CodeOf(character);
  if (code >= 0) EmitKey(out, code);
}

void KeyDecoder::Complete(std::vector<KeyEvent>& out) {
  // The bytes stay in the buffer while they are read here.
  std::string_view sequence(pending_, std::exchange(pendingLength_, 0));
  if (std::exchange(overlong_, false)) return;
  for (const TerminalKeyString& key : terminalKeys_) {
    if (key.bytes == sequence) {
      EmitKey(out, key.keyword);
      return;
    }
  }
  char final = sequence.back();
  if (sequence.size() == 4 && sequence[2] == '[') {
    if (final >= 'A' && final <= 'E') EmitKey(out, KeyWord(LinuxFunctionKeys[final - 'A']));
    return;
  }
  int first = 0;
  int second = 0;
  ReadParameters(std::string_view(sequence).substr(2, sequence.size() - 3), first, second);
  // SS3 carries a modifier, where it has one, as its only number.
  int modifier = sequence[1] == 'O' ? first : second;
  if (final == 'Z' && sequence[1] == '[') {
    EmitKey(out, ShiftTabKey);
    return;
  }
  if (final == 'M' && sequence[1] == 'O') {
    EmitKey(out, EnterKey);
    return;
  }
  if (final == '~') {
    for (const TildeCode& tilde : TildeCodes) {
      if (tilde.code == first) {
        EmitKey(out, WithModifier(tilde.key, tilde.shifted ? ShiftModifier : second));
      }
    }
    return;
  }
  for (auto [letter, key] : LetterFinals) {
    if (letter == final) EmitKey(out, WithModifier(key, modifier));
  }
}

}  // namespace hosts
