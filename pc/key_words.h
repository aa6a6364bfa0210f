// The BIOS key words the programs and hosts name: scan code * 256 + character.
#pragma once
#include <cstdint>

#include "pc/key_table.h"

namespace pc {

inline constexpr uint16_t EnterKey = KeyWord(Key::Enter);
inline constexpr uint16_t EscKey = KeyWord(Key::Esc);
inline constexpr uint16_t BackspaceKey = KeyWord(Key::Backspace);
inline constexpr uint16_t TabKey = KeyWord(Key::Tab);
inline constexpr uint16_t ShiftTabKey = KeyWord(Key::Tab, {.shift = true});
inline constexpr uint16_t UpKey = KeyWord(Key::Up);
inline constexpr uint16_t DownKey = KeyWord(Key::Down);
inline constexpr uint16_t LeftKey = KeyWord(Key::Left);
inline constexpr uint16_t RightKey = KeyWord(Key::Right);

}  // namespace pc
