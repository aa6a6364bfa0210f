// The VGA's DAC and ports, and the colours a cell shows through them.
#pragma once
#include <cstdint>

namespace pc {

inline constexpr uint16_t DacReadIndexPort = 0x3C7;
inline constexpr uint16_t DacWriteIndexPort = 0x3C8;
inline constexpr uint16_t DacDataPort = 0x3C9;
inline constexpr uint16_t InputStatusPort = 0x3DA;
inline constexpr uint8_t RetraceBit = 0x08;
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// 256 entries of 6-bit red, green, blue.
inline constexpr int DacBytes = 768;
const uint8_t* Dac();
// The DAC as a mode set leaves it: the 64 EGA colours, then black.
void DefaultDac(uint8_t dac[DacBytes]);

// Colours of a cell as DAC entries, through the attribute controller and the mode's colour rules.
// blinkVisible is the blink phase: false in the half where blinking characters show background
// only.
struct CellColours {
  uint8_t foreground;
  uint8_t background;
};
CellColours ColoursOf(uint8_t attribute, bool blinkVisible);
// The DAC entry that text colour 0-15 reads, and back: the text colour that reads an entry, or -1
// for an entry no text colour reads.
uint8_t EntryOfTextColour(int colour);
int TextColourOfEntry(uint8_t entry);
// A 6-bit DAC component as the 8-bit value a display shows.
constexpr uint8_t EightBit(uint8_t component) {
  return static_cast<uint8_t>((component << 2) | (component >> 4));
}

}  // namespace pc
