/*
 * Picks how many colours a terminal is sent, then turns an RGB colour into a number for that depth
 * and the number into SGR parameters. TerminalColour's result must go to AppendColourParameters
 * with the same depth, since the number alone does not say whether it is RGB or an index. Nothing
 * is kept between calls, and every nearest-colour search measures plain squared distance in RGB.
 */
#include "hosts/stream/colour.h"

#include <cstdlib>

namespace hosts {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

int Red(Rgb c) { return static_cast<int>(c >> 16) & 255; }
int Green(Rgb c) { return static_cast<int>(c >> 8) & 255; }
int Blue(Rgb c) { return static_cast<int>(c) & 255; }

int DistanceSquared(Rgb a, Rgb b) {
  int dr = Red(a) - Red(b);
  int dg = Green(a) - Green(b);
  int db = Blue(a) - Blue(b);
  return dr * dr + dg * dg + db * db;
}

constexpr uint8_t CubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Returns an index into CubeLevels, not a level. A tie keeps the lower one: 115 is 20 from both 95
// and 135, and gives 1.
int NearestCubeLevel(int component) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(CubeLevels[i] - component) < std::abs(CubeLevels[best] - component)) best = i;
  }
  return best;
}

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white, then bright), in the
// PC's own shades of them.
constexpr Rgb AnsiColours[16] = {
    MakeRgb(0, 0, 0),     MakeRgb(170, 0, 0),    MakeRgb(0, 170, 0),    MakeRgb(170, 85, 0),
    MakeRgb(0, 0, 170),   MakeRgb(170, 0, 170),  MakeRgb(0, 170, 170),  MakeRgb(170, 170, 170),
    MakeRgb(85, 85, 85),  MakeRgb(255, 85, 85),  MakeRgb(85, 255, 85),  MakeRgb(255, 255, 85),
    MakeRgb(85, 85, 255), MakeRgb(255, 85, 255), MakeRgb(85, 255, 255), MakeRgb(255, 255, 255)};

}  // namespace

// The tests run from the strongest claim to the weakest and the first that holds decides; with
// every trait empty or zero the result is Ansi16.
ColourDepth ChooseColourDepth(const TerminalTraits& traits) {
  // Proven, whatever the names say.
  if (traits.readsBackRgb) return ColourDepth::TrueColour;
  if (traits.colorterm == "truecolor" || traits.colorterm == "24bit")
    return ColourDepth::TrueColour;
  if (traits.terminfoRgb || traits.terminfoColours >= (1 << 24)) return ColourDepth::TrueColour;
  // tmux takes 38;2 and maps it for the outer terminal, though before 3.6 it sets no COLORTERM.
  if (traits.termProgram == "tmux") return ColourDepth::TrueColour;
  if (traits.terminfoColours >= 256 || Contains(traits.term, "256color")) {
    return ColourDepth::Indexed256;
  }
  return ColourDepth::Ansi16;
}

bool IsXtermProper(const TerminalTraits& traits) {
  // An answer from the terminal outranks the environment, which a program can inherit from a
  // terminal further out.
  if (!traits.version.empty()) return traits.version.starts_with("XTerm(");
  return !traits.xtermVersion.empty() && !traits.otherTerminalNamed && traits.termProgram.empty();
}

int Nearest256(Rgb colour) {
  int r = NearestCubeLevel(Red(colour));
  int g = NearestCubeLevel(Green(colour));
  int b = NearestCubeLevel(Blue(colour));
  Rgb cube = MakeRgb(CubeLevels[r], CubeLevels[g], CubeLevels[b]);
  // Grey ramp: 24 steps 8, 18, ..., 238.
  int average = (Red(colour) + Green(colour) + Blue(colour)) / 3;
  // Adding 5 rounds to the nearest step: an average of 128 gives 125 / 10 = 12, which is level
  // 128.
  int step = average < 8 ? 0 : (average - 8 + 5) / 10;
  // Averages from 243 up give 24 or 25, which would run past index 255.
  if (step > 23) step = 23;
  auto level = static_cast<uint8_t>(8 + 10 * step);
  Rgb grey = MakeRgb(level, level, level);
  // A tie goes to the cube. Grey 128 matches the ramp exactly and gives 244, while white is nearer
  // the cube's 255 than the ramp's 238 and gives 231.
  if (DistanceSquared(colour, grey) < DistanceSquared(colour, cube)) return 232 + step;
  return 16 + 36 * r + 6 * g + b;
}

int Nearest16(Rgb colour) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (DistanceSquared(colour, AnsiColours[i]) < DistanceSquared(colour, AnsiColours[best])) {
      best = i;
    }
  }
  return best;
}

uint32_t TerminalColour(ColourDepth depth, Rgb colour) {
  switch (depth) {
    case ColourDepth::TrueColour:
      return colour;
    case ColourDepth::Indexed256:
      return static_cast<uint32_t>(Nearest256(colour));
    case ColourDepth::Ansi16:
      break;
  }
  return static_cast<uint32_t>(Nearest16(colour));
}

void AppendColourParameters(std::string& out, ColourDepth depth, uint32_t colour, bool background) {
  switch (depth) {
    case ColourDepth::TrueColour:
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(Red(colour));
      out += ';';
      out += std::to_string(Green(colour));
      out += ';';
      out += std::to_string(Blue(colour));
      return;
    case ColourDepth::Indexed256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(colour);
      return;
    case ColourDepth::Ansi16:
      break;
  }
  // Bright colours keep their index of 8-15, so the base is 8 lower: background 12 gives 92 + 12 =
  // 104.
  uint32_t base = colour < 8 ? (background ? 40 : 30) : (background ? 100 - 8 : 90 - 8);
  out += std::to_string(base + colour);
}

}  // namespace hosts
