#include "key_decoder.h"

#include <array>
#include <utility>

#include "../key_words.h"
#include "cp437.h"

namespace pc {

namespace {

constexpr uint8_t EscByte = 0x1B;

// The US keyboard's rows: each character's scan code is the row's first code plus its place.
struct KeyRow {
  std::string_view characters;
  uint8_t firstScanCode;
};
constexpr KeyRow KeyRows[] = {
    {"1234567890-=", 0x02}, {"!@#$%^&*()_+", 0x02}, {"qwertyuiop[]", 0x10},
    {"QWERTYUIOP{}", 0x10}, {"asdfghjkl;'`", 0x1E}, {"ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", 0x2B}, {"|ZXCVBNM<>?", 0x2B},  {" ", 0x39}};
// With Alt, the top row's keys give scan codes of their own.
constexpr uint8_t AltTopRowOffset = 0x76;

// Control characters that are not Ctrl with a letter.
constexpr std::pair<uint8_t, uint16_t> ControlKeys[] = {
    {0, 0x0300},  {8, BackspaceKey}, {9, TabKey},  {13, EnterKey},     {28, 0x2B1C},
    {29, 0x1B1D}, {30, 0x071E},      {31, 0x0C1F}, {127, BackspaceKey}};
// Esc followed by a control character: Alt with that key.
constexpr std::pair<uint8_t, uint16_t> AltControlKeys[] = {
    {8, 0x0E00}, {127, 0x0E00}, {9, 0xA500}, {13, 0x1C00}};

// The keys that come as escape sequences, plain and with Shift, Ctrl or Alt.
struct NamedKey {
  uint16_t plain, shift, ctrl, alt;
};
enum Named : uint8_t {
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  NamedCount
};
constexpr NamedKey NamedKeys[NamedCount] = {
    {0x4800, 0x4800, 0x8D00, 0x9800}, {0x5000, 0x5000, 0x9100, 0xA000},
    {0x4D00, 0x4D00, 0x7400, 0x9D00}, {0x4B00, 0x4B00, 0x7300, 0x9B00},
    {0x4700, 0x4700, 0x7700, 0x9700}, {0x4F00, 0x4F00, 0x7500, 0x9F00},
    {0x4900, 0x4900, 0x8400, 0x9900}, {0x5100, 0x5100, 0x7600, 0xA100},
    {0x5200, 0x5200, 0x9200, 0xA200}, {0x5300, 0x5300, 0x9300, 0xA300},
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},
    {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00}};

// CSI or SS3 sequences ending in a letter.
constexpr std::pair<char, Named> LetterFinals[] = {
    {'A', Up},  {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home},
    {'F', End}, {'P', F1},   {'Q', F2},    {'R', F3},   {'S', F4}};
// CSI n ~ sequences. The Linux console and rxvt send Shift-F3 to Shift-F10 as F13 to F20.
struct TildeCode {
  int code;
  Named key;
  bool shifted = false;
};
constexpr TildeCode TildeCodes[] = {
    {1, Home},      {2, Insert},    {3, Delete},    {4, End},       {5, PageUp},    {6, PageDown},
    {7, Home},      {8, End},       {11, F1},       {12, F2},       {13, F3},       {14, F4},
    {15, F5},       {17, F6},       {18, F7},       {19, F8},       {20, F9},       {21, F10},
    {23, F11},      {24, F12},      {25, F3, true}, {26, F4, true}, {28, F5, true}, {29, F6, true},
    {31, F7, true}, {32, F8, true}, {33, F9, true}, {34, F10, true}};
constexpr int ShiftModifier = 2;

// The scan code of each character below 128, or -1: looked up for every byte typed.
constexpr std::array<int16_t, 128> ScanCodes = [] {
  std::array<int16_t, 128> codes{};
  codes.fill(-1);
  for (const KeyRow& row : KeyRows) {
    for (size_t place = 0; place < row.characters.size(); ++place) {
      auto character = static_cast<uint8_t>(row.characters[place]);
      if (codes[character] < 0) codes[character] = static_cast<int16_t>(row.firstScanCode + place);
    }
  }
  return codes;
}();

int ScanCodeOf(uint8_t character) { return character < 128 ? ScanCodes[character] : -1; }

// The key word of a byte below 128 that comes on its own: a control character or a typed one.
constexpr std::array<uint16_t, 128> PlainKeys = [] {
  std::array<uint16_t, 128> keys{};
  for (int byte = 0; byte < 128; ++byte) {
    int character = byte < 32 ? 'a' + byte - 1 : byte;
    keys[byte] = static_cast<uint16_t>(ScanCodes[character] << 8 | byte);
  }
  for (auto [control, keyword] : ControlKeys) keys[control] = keyword;
  return keys;
}();

void EmitKey(std::vector<KeyEvent>& out, int keyword) {
  out.push_back({KeyEvent::Kind::Key, static_cast<uint16_t>(keyword)});
}

// The xterm modifier parameter is 1 + (1 Shift, 2 Alt, 4 Ctrl). Alt comes first, as in the BIOS.
uint16_t WithModifier(Named key, int modifier) {
  int bits = modifier > 1 ? modifier - 1 : 0;
  const NamedKey& k = NamedKeys[key];
  if (bits & 2) return k.alt;
  if (bits & 4) return k.ctrl;
  if (bits & 1) return k.shift;
  return k.plain;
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
  for (char c : bytes) Take(static_cast<uint8_t>(c), out);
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
  if (Pending(0) == EscByte && pendingLength_ == 2) EmitKey(out, ScanCodeOf(Pending(1)) << 8);
  pendingLength_ = 0;
}

void KeyDecoder::Take(uint8_t byte, std::vector<KeyEvent>& out) {
  if (pendingLength_ > 0) {
    if (Pending(0) == EscByte) {
      TakeEscaped(byte, out);
    } else {
      TakeUtf8(byte, out);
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
  EmitKey(out, PlainKeys[byte]);
}

void KeyDecoder::TakeEscaped(uint8_t byte, std::vector<KeyEvent>& out) {
  if (pendingLength_ == 1) {
    if (byte == '[' || byte == 'O') {
      Keep(byte);
      return;
    }
    pendingLength_ = 0;
    if (byte >= 32 && byte < 127) {
      int scan = ScanCodeOf(byte);
      if (scan >= 0x02 && scan <= 0x0D && byte != ' ') scan += AltTopRowOffset;
      EmitKey(out, scan << 8);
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
    Take(byte, out);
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
  Take(byte, out);
}

void KeyDecoder::TakeUtf8(uint8_t byte, std::vector<KeyEvent>& out) {
  if ((byte & 0xC0) != 0x80) {
    pendingLength_ = 0;
    Take(byte, out);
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
    // The Linux console's F1-F5: CSI [ A to CSI [ E.
    if (final >= 'A' && final <= 'E') EmitKey(out, NamedKeys[F1 + (final - 'A')].plain);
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

}  // namespace pc
