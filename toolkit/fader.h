// Fades the whole display through the DAC, one step per displayed frame.
#pragma once
#include <array>
#include <cstdint>

namespace toolkit {

// 256 entries of 6-bit red, green, blue in DAC order.
using Palette = std::array<uint8_t, 768>;

// The DAC as it was when the program started; the target of every FadeIn.
Palette& StartPalette();

// Reads the palette in force into StartPalette.
void InitFader();

void WaitRetrace();
void ReadPalette(Palette& palette);
void WritePalette(const Palette& palette);
void DarkenPalette(Palette& palette);

void FadeIn(Palette target, uint16_t ms);
void FadeOut(uint16_t ms);

}  // namespace toolkit
