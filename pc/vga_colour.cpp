/*
 * Emulates the DAC behind its ports and resolves text attributes to DAC entries. Reads and writes
 * walk one 768-byte table in the running machine through two separate byte indexes, so a caller
 * selects an entry first and then moves its components one by one. An attribute becomes text
 * colours by the rules of the video mode, and the palette registers map those to entries.
 */
#include "pc/vga_colour.h"

#include <cstring>

#include "pc/machine.h"
#include "pc/machine_internal.h"

namespace pc {

namespace {

Machine::DacState& DacOfMachine() { return Running().dac; }

// Text colour 0-15 to DAC entry, as the attribute controller's palette registers map it.
constexpr uint8_t TextPaletteRegisters[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};
// The CGA modes draw text as pixels: the colour is the attribute's low bits.
constexpr uint8_t FourColourText[4] = {0, 11, 13, 15};
constexpr uint8_t TwoColourText[2] = {0, 15};

}  // namespace

void internal::ResetDac() {
  Machine::DacState& dac = DacOfMachine();
  DefaultDac(dac.table);
  dac.readIndex = dac.writeIndex = 0;
}

void DefaultDac(uint8_t dac[DacBytes]) {
  std::memset(dac, 0, DacBytes);
  for (int i = 0; i < 64; ++i) {
    auto bit = [i](int b) { return (i >> b) & 1; };
    // Bits 0-2 weigh 42 and bits 3-5 weigh 21: entry 20 has bits 2 and 4 set, which gives red 42,
    // green 21, blue 0.
    dac[i * 3 + 0] = static_cast<uint8_t>(42 * bit(2) + 21 * bit(5));
    dac[i * 3 + 1] = static_cast<uint8_t>(42 * bit(1) + 21 * bit(4));
    dac[i * 3 + 2] = static_cast<uint8_t>(42 * bit(0) + 21 * bit(3));
  }
}

const uint8_t* Dac() { return DacOfMachine().table; }

uint8_t PortIn(uint16_t port) {
  switch (port) {
    case DacDataPort: {
      Machine::DacState& dac = DacOfMachine();
      uint8_t value = dac.table[dac.readIndex];
      dac.readIndex = (dac.readIndex + 1) % DacBytes;
      return value;
    }
    case InputStatusPort: {
      // The vertical retrace pulse lasts 2 of the frame's 449 lines, from the frame's start.
      Nanoseconds now = Now();
      int64_t frame = FrameAt(now);
      Nanoseconds pulse = (FrameStart(frame + 1) - FrameStart(frame)) * 2 / 449;
      return now - FrameStart(frame) < pulse ? RetraceBit : 0;
    }
    default:
      return 0xFF;
  }
}

void PortOut(uint16_t port, uint8_t value) {
  Machine::DacState& dac = DacOfMachine();
  switch (port) {
    case DacReadIndexPort:
      // The largest entry, 255, gives byte 765, so its three components still fit in the table.
      dac.readIndex = value * 3;
      break;
    case DacWriteIndexPort:
      dac.writeIndex = value * 3;
      break;
    case DacDataPort:
      dac.table[dac.writeIndex] = value & 63;
      dac.writeIndex = (dac.writeIndex + 1) % DacBytes;
      // The host is told when the index wraps, after the last component of entry 255, not on each
      // byte.
      if (dac.writeIndex == 0) Running().host->PaletteWritten();
      break;
    default:
      break;
  }
}

uint8_t EntryOfTextColour(int colour) { return TextPaletteRegisters[colour & 15]; }

int TextColourOfEntry(uint8_t entry) {
  for (int colour = 0; colour < 16; ++colour)
    if (TextPaletteRegisters[colour] == entry) return colour;
  return -1;
}

CellColours ColoursOf(uint8_t attribute, bool blinkVisible) {
  uint8_t foreground;
  uint8_t background;
  int mode = VideoMode();
  if (mode == 4 || mode == 5) {
    foreground = FourColourText[attribute & 3];
    background = 0;
  } else if (mode == 6) {
    foreground = TwoColourText[attribute & 1];
    background = 0;
  } else {
    foreground = attribute & 15;
    background = (attribute >> 4) & 7;
    // Bit 7 is blink, not a bright background: 0x9F is colour 15 on 1, and 1 on 1 in the hidden
    // phase.
    if ((attribute & 0x80) && !blinkVisible) foreground = background;
  }
  return {TextPaletteRegisters[foreground], TextPaletteRegisters[background]};
}

}  // namespace pc
