// How many colours the terminal takes, and the nearest colour it has to a display colour.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hosts {

enum class ColourDepth { Ansi16, Indexed256, TrueColour };

// What the environment, terminfo and the terminal's own answers say of it. Empty strings where
// unset or not answered.
struct TerminalTraits {
  std::string_view colorterm{};     // $COLORTERM
  std::string_view term{};          // $TERM
  std::string_view termProgram{};   // $TERM_PROGRAM
  bool terminfoRgb = false;         // terminfo's RGB or Tc flag
  int terminfoColours = 0;          // terminfo's colors, 0 when unknown
  bool readsBackRgb = false;        // it read a pen of a 24-bit colour back unchanged (DECRQSS)
  std::string_view version{};       // its name and version, as it answered XTVERSION
  std::string_view xtermVersion{};  // $XTERM_VERSION, which xterm sets for what it runs
  // A variable that another terminal sets for what it runs is set ($VTE_VERSION and the like): a
  // $XTERM_VERSION beside it was inherited from an xterm further out.
  bool otherTerminalNamed = false;
};
ColourDepth ChooseColourDepth(const TerminalTraits& traits);
// The terminal is xterm itself, which shows a changed palette entry only in cells drawn after the
// change: its answer to XTVERSION says so, or without one, its environment.
bool IsXtermProper(const TerminalTraits& traits);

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

}  // namespace hosts
