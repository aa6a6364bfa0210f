// How many colours the terminal takes, and the nearest colour it has to a display colour.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

enum class ColourDepth { Ansi16, Indexed256, TrueColour };

// What the environment and terminfo say of the terminal. Empty strings where unset.
struct TerminalTraits {
  std::string_view colorterm;    // $COLORTERM
  std::string_view term;         // $TERM
  std::string_view termProgram;  // $TERM_PROGRAM
  bool terminfoRgb = false;      // terminfo's RGB or Tc flag
  int terminfoColours = 0;       // terminfo's colors, 0 when unknown
};
ColourDepth ChooseColourDepth(const TerminalTraits& traits);

// Colours are 0xRRGGBB with 8-bit components.
using Rgb = uint32_t;
constexpr Rgb MakeRgb(uint8_t r, uint8_t g, uint8_t b) { return (r << 16) | (g << 8) | b; }

// Index 16-255 of the xterm palette: the 6x6x6 cube or the grey ramp, whichever is nearer.
int Nearest256(Rgb colour);
// Index 0-15 of the ANSI colours, taken as the PC's 16 text colours.
int Nearest16(Rgb colour);

// A colour as the terminal will be told it: the RGB value, or the palette index.
uint32_t TerminalColour(ColourDepth depth, Rgb colour);
// Appends the SGR parameters (no CSI, no final m) that set the foreground or background.
void AppendColourParameters(std::string& out, ColourDepth depth, uint32_t colour, bool background);

}  // namespace pc
