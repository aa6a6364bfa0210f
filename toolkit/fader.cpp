/*
 * Copies palettes between memory and the DAC ports and fades by moving components one unit a step.
 * InitFader has to run before the palette is changed, since it records StartPalette.
 */
#include "toolkit/fader.h"

#include "pc/machine.h"
#include "toolkit/console.h"
#include "toolkit/library_memory.h"

namespace toolkit {

Palette& StartPalette() { return Library().startPalette; }

void InitFader() { ReadPalette(StartPalette()); }

void WaitRetrace() { pc::WaitRetrace(); }

void ReadPalette(Palette& palette) {
  // The index is set once; the DAC moves on by itself after each component.
  pc::PortOut(pc::DacReadIndexPort, 0);
  for (uint8_t& component : palette) component = pc::PortIn(pc::DacDataPort);
}

void WritePalette(const Palette& palette) {
  pc::PortOut(pc::DacWriteIndexPort, 0);
  for (uint8_t component : palette) pc::PortOut(pc::DacDataPort, component);
}

void DarkenPalette(Palette& palette) {
  for (uint8_t& component : palette)
    if (component > 0) --component;
}

void FadeIn(Palette target, uint16_t ms) {
  Palette working{};
  // From black, 64 steps cover the 6-bit range; a component of 10 stops rising after ten.
  for (int step = 0; step < 64; ++step) {
    for (size_t i = 0; i < working.size(); ++i)
      if (working[i] < target[i]) ++working[i];
    WaitRetrace();
    WritePalette(working);
    Pause(ms);
  }
}

void FadeOut(uint16_t ms) {
  Palette working;
  ReadPalette(working);
  for (int step = 0; step < 64; ++step) {
    WaitRetrace();
    // Written before darkening, so the 64th write shows 63 - 63 = 0.
    WritePalette(working);
    DarkenPalette(working);
    Pause(ms);
  }
}

}  // namespace toolkit
