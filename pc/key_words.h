// The BIOS key words the programs and hosts name: scan code * 256 + character.
#pragma once
#include <cstdint>

namespace pc {

inline constexpr uint16_t EnterKey = 0x1C0D;
inline constexpr uint16_t EscKey = 0x011B;
inline constexpr uint16_t BackspaceKey = 0x0E08;
inline constexpr uint16_t TabKey = 0x0F09;
inline constexpr uint16_t ShiftTabKey = 0x0F00;
inline constexpr uint16_t UpKey = 0x4800;
inline constexpr uint16_t DownKey = 0x5000;
inline constexpr uint16_t LeftKey = 0x4B00;
inline constexpr uint16_t RightKey = 0x4D00;

}  // namespace pc
