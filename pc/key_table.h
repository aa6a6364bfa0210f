// The PC keyboard's keys and the BIOS key words they give: scan code * 256 + character. Each host
// turns its own input into a key and the modifiers held with it; the words come from here alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace pc {

// The keys in the order of their scan codes. The keypad's keys give the words of the keys they
// double (without Num Lock the cursor and editing keys, its Enter the Enter key's), as the BIOS's
// key service does, so they need no names of their own.
// clang-format off
enum class Key : uint8_t {
  Esc, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0, Minus, Equals,
  Backspace,
  Tab, Q, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket,
  Enter,
  A, S, D, F, G, H, J, K, L, Semicolon, Quote, Backquote,
  Backslash, Z, X, C, V, B, N, M, Comma, Period, Slash,
  Space,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete,
  F11, F12,
};
// clang-format on

// The shift keys held with a key.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct KeyPress {
  Key key;
  Modifiers held;
};

// A key's words, plain and with Shift, Ctrl or Alt held; 0 where the BIOS gives none.
struct KeyWords {
  Key key;
  uint16_t plain, shift, ctrl, alt;
};

// clang-format off
inline constexpr KeyWords KeyTable[] = {
    // key               plain   Shift   Ctrl    Alt
    {Key::Esc,          0x011B, 0x011B, 0x011B, 0x0100},
    {Key::Digit1,       0x0231, 0x0221, 0,      0x7800},  // 1 !
    {Key::Digit2,       0x0332, 0x0340, 0x0300, 0x7900},  // 2 @, Ctrl gives NUL
    {Key::Digit3,       0x0433, 0x0423, 0,      0x7A00},  // 3 #
    {Key::Digit4,       0x0534, 0x0524, 0,      0x7B00},  // 4 $
    {Key::Digit5,       0x0635, 0x0625, 0,      0x7C00},  // 5 %
    {Key::Digit6,       0x0736, 0x075E, 0x071E, 0x7D00},  // 6 ^
    {Key::Digit7,       0x0837, 0x0826, 0,      0x7E00},  // 7 &
    {Key::Digit8,       0x0938, 0x092A, 0,      0x7F00},  // 8 *
    {Key::Digit9,       0x0A39, 0x0A28, 0,      0x8000},  // 9 (
    {Key::Digit0,       0x0B30, 0x0B29, 0,      0x8100},  // 0 )
    {Key::Minus,        0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // - _
    {Key::Equals,       0x0D3D, 0x0D2B, 0,      0x8300},  // = +
    {Key::Backspace,    0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {Key::Tab,          0x0F09, 0x0F00, 0x9400, 0xA500},
    {Key::Q,            0x1071, 0x1051, 0x1011, 0x1000},
    {Key::W,            0x1177, 0x1157, 0x1117, 0x1100},
    {Key::E,            0x1265, 0x1245, 0x1205, 0x1200},
    {Key::R,            0x1372, 0x1352, 0x1312, 0x1300},
    {Key::T,            0x1474, 0x1454, 0x1414, 0x1400},
    {Key::Y,            0x1579, 0x1559, 0x1519, 0x1500},
    {Key::U,            0x1675, 0x1655, 0x1615, 0x1600},
    {Key::I,            0x1769, 0x1749, 0x1709, 0x1700},
    {Key::O,            0x186F, 0x184F, 0x180F, 0x1800},
    {Key::P,            0x1970, 0x1950, 0x1910, 0x1900},
    {Key::LeftBracket,  0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},  // [ {, Ctrl gives Esc's character
    {Key::RightBracket, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},  // ] }
    {Key::Enter,        0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Key::A,            0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {Key::S,            0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {Key::D,            0x2064, 0x2044, 0x2004, 0x2000},
    {Key::F,            0x2166, 0x2146, 0x2106, 0x2100},
    {Key::G,            0x2267, 0x2247, 0x2207, 0x2200},
    {Key::H,            0x2368, 0x2348, 0x2308, 0x2300},
    {Key::J,            0x246A, 0x244A, 0x240A, 0x2400},
    {Key::K,            0x256B, 0x254B, 0x250B, 0x2500},
    {Key::L,            0x266C, 0x264C, 0x260C, 0x2600},
    {Key::Semicolon,    0x273B, 0x273A, 0,      0x2700},  // ; :
    {Key::Quote,        0x2827, 0x2822, 0,      0x2800},  // ' "
    {Key::Backquote,    0x2960, 0x297E, 0,      0x2900},  // ` ~
    {Key::Backslash,    0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},  // \ |
    {Key::Z,            0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {Key::X,            0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {Key::C,            0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {Key::V,            0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {Key::B,            0x3062, 0x3042, 0x3002, 0x3000},
    {Key::N,            0x316E, 0x314E, 0x310E, 0x3100},
    {Key::M,            0x326D, 0x324D, 0x320D, 0x3200},
    {Key::Comma,        0x332C, 0x333C, 0,      0x3300},  // , <
    {Key::Period,       0x342E, 0x343E, 0,      0x3400},  // . >
    {Key::Slash,        0x352F, 0x353F, 0,      0x3500},  // / ?
    {Key::Space,        0x3920, 0x3920, 0x3920, 0x3920},
    {Key::F1,           0x3B00, 0x5400, 0x5E00, 0x6800},
    {Key::F2,           0x3C00, 0x5500, 0x5F00, 0x6900},
    {Key::F3,           0x3D00, 0x5600, 0x6000, 0x6A00},
    {Key::F4,           0x3E00, 0x5700, 0x6100, 0x6B00},
    {Key::F5,           0x3F00, 0x5800, 0x6200, 0x6C00},
    {Key::F6,           0x4000, 0x5900, 0x6300, 0x6D00},
    {Key::F7,           0x4100, 0x5A00, 0x6400, 0x6E00},
    {Key::F8,           0x4200, 0x5B00, 0x6500, 0x6F00},
    {Key::F9,           0x4300, 0x5C00, 0x6600, 0x7000},
    {Key::F10,          0x4400, 0x5D00, 0x6700, 0x7100},
    {Key::Home,         0x4700, 0x4700, 0x7700, 0x9700},
    {Key::Up,           0x4800, 0x4800, 0x8D00, 0x9800},
    {Key::PageUp,       0x4900, 0x4900, 0x8400, 0x9900},
    {Key::Left,         0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Key::Right,        0x4D00, 0x4D00, 0x7400, 0x9D00},
    {Key::End,          0x4F00, 0x4F00, 0x7500, 0x9F00},
    {Key::Down,         0x5000, 0x5000, 0x9100, 0xA000},
    {Key::PageDown,     0x5100, 0x5100, 0x7600, 0xA100},
    {Key::Insert,       0x5200, 0x5200, 0x9200, 0xA200},
    {Key::Delete,       0x5300, 0x5300, 0x9300, 0xA300},
    {Key::F11,          0x8500, 0x8700, 0x8900, 0x8B00},
    {Key::F12,          0x8600, 0x8800, 0x8A00, 0x8C00},
};
// clang-format on

// The table is looked up by a key's place in it.
constexpr bool EveryRowInItsPlace() {
  for (size_t place = 0; place < std::size(KeyTable); ++place) {
    if (static_cast<size_t>(KeyTable[place].key) != place) return false;
  }
  return std::size(KeyTable) == static_cast<size_t>(Key::F12) + 1;
}
static_assert(EveryRowInItsPlace());

// The word of a key with the modifiers held: Alt wins over Ctrl, and Ctrl over Shift, as in the
// BIOS. 0 where the BIOS gives no word.
constexpr uint16_t KeyWord(Key key, Modifiers held = {}) {
  const KeyWords& words = KeyTable[static_cast<size_t>(key)];
  if (held.alt) return words.alt;
  if (held.ctrl) return words.ctrl;
  if (held.shift) return words.shift;
  return words.plain;
}

}  // namespace pc
