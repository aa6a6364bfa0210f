/*
 * Checks the colour side of the terminal stream with tables of cases, each giving an input and the
 * exact answer expected. The checks follow a colour's path: the terminal's traits settle a depth,
 * the depth settles which palette number stands for an RGB colour, and that number becomes the
 * parameters of an escape sequence. The tests share no state and touch no real terminal or
 * environment, since the traits are passed in as plain values.
 */
#include "hosts/stream/colour.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

// An explicit COLORTERM of truecolor or 24bit outweighs a low colour count, but another value such
// as yes does not. A 256color name is enough for Indexed256 even when the count is 0, and a count
// of 256 is enough without such a name.
TEST(ColourDepth, ChosenFromEnvironmentAndTerminfo) {
  struct Case {
    // Filled by position, so a new member anywhere but at the end shifts the meaning of every row;
    // members a row leaves out keep their defaults.
    TerminalTraits traits;
    ColourDepth expected;
  };
  const Case cases[] = {
      {{"truecolor", "xterm-256color", "", false, 256}, ColourDepth::TrueColour},
      {{"24bit", "xterm", "", false, 8}, ColourDepth::TrueColour},
      {{"", "xterm-direct", "", true, 0}, ColourDepth::TrueColour},
      {{"", "xterm-direct", "", false, 1 << 24}, ColourDepth::TrueColour},
      {{"", "tmux-256color", "tmux", false, 256}, ColourDepth::TrueColour},
      {{"yes", "xterm-256color", "", false, 256}, ColourDepth::Indexed256},
      {{"", "screen-256color", "", false, 0}, ColourDepth::Indexed256},
      {{"", "rxvt-unicode", "", false, 256}, ColourDepth::Indexed256},
      {{"", "xterm", "", false, 8}, ColourDepth::Ansi16},
      {{"", "linux", "", false, 8}, ColourDepth::Ansi16},
      {{"", "", "", false, 0}, ColourDepth::Ansi16},
      {{"", "vt100", "Apple_Terminal", false, 0}, ColourDepth::Ansi16},
      // The terminal read the test pen's 24-bit colour back: proven, whatever TERM says.
      {{"", "xterm", "", false, 8, true, "XTerm(379)"}, ColourDepth::TrueColour},
      {{"", "linux", "", false, 8, true}, ColourDepth::TrueColour},
      {{"", "xterm-256color", "", false, 256, true}, ColourDepth::TrueColour},
      // Named but not proven: xterm with its direct colour off, or one that does not read back.
      {{"", "xterm", "", false, 8, false, "XTerm(379)", "XTerm(379)"}, ColourDepth::Ansi16},
      {{"", "xterm-256color", "", false, 256, false, "xterm.js(5.5.0)"}, ColourDepth::Indexed256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColourDepth(c.traits), c.expected)
        << "COLORTERM=" << c.traits.colorterm << " TERM=" << c.traits.term
        << " TERM_PROGRAM=" << c.traits.termProgram;
  }
}

// The terminal's own answer outranks XTERM_VERSION, which child terminals inherit. The variable
// counts only when the answer is empty, and not even then if another trait points to a different
// terminal. Case matters: XTerm(379) matches and xterm(379) does not.
TEST(ColourDepth, XtermProperIsKnownByItsVersionAnswerOrItsEnvironment) {
  struct Case {
    const char* name;
    TerminalTraits traits;
    bool xterm;
  };
  const Case cases[] = {
      {"xterm's own answer", {"", "xterm", "", false, 8, false, "XTerm(379)"}, true},
      {"and its environment", {"", "xterm", "", false, 8, false, "XTerm(379)", "XTerm(379)"}, true},
      {"no answer: XTERM_VERSION", {"", "xterm", "", false, 8, false, "", "XTerm(379)"}, true},
      {"no answer, nothing set", {"", "xterm", "", false, 8}, false},
      // Started from an xterm, these inherit XTERM_VERSION; their own answers or names decide.
      {"xterm.js", {"", "xterm", "", false, 8, false, "xterm.js(5.5.0)", "XTerm(379)"}, false},
      {"kitty", {"", "xterm-kitty", "", false, 256, false, "kitty(0.26.5)", "XTerm(379)"}, false},
      {"tmux", {"", "screen", "", false, 8, false, "tmux 3.3a", "XTerm(379)"}, false},
      {"foot", {"", "foot", "", false, 256, false, "foot(1.16.2)"}, false},
      {"VTE, no answer",
       {"", "xterm-256color", "", false, 256, false, "", "XTerm(379)", true},
       false},
      {"WezTerm, no answer", {"", "xterm", "WezTerm", false, 8, false, "", "XTerm(379)"}, false},
      {"the Linux console", {"", "linux", "", false, 8}, false},
      {"not quite the name", {"", "xterm", "", false, 8, false, "xterm(379)"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsXtermProper(c.traits), c.xterm) << c.name;
}

// Answers lie in the cube, 16 + 36r + 6g + b with levels 0, 95, 135, 175, 215 and 255, or in the
// ramp, where 232 + n is grey 8 + 10n. Numbers 0 to 15 are not expected, because terminals let
// users recolour them. Grey 170 is 2 from ramp grey 168 (n = 16, so 248) but 5 from cube level
// 175.
TEST(ColourDepth, NearestOf256IsCubeOrGreyRamp) {
  struct Case {
    Rgb colour;
    int expected;
  };
  const Case cases[] = {
      {MakeRgb(0, 0, 0), 16},         // cube black beats grey 8
      {MakeRgb(255, 255, 255), 231},  // cube white beats grey 238
      {MakeRgb(255, 0, 0), 196},
      {MakeRgb(0, 0, 170), 16 + 3},
      {MakeRgb(85, 85, 85), 240},     // grey 88 beats cube 95
      {MakeRgb(170, 170, 170), 248},  // grey 168 beats cube 175
      {MakeRgb(128, 128, 128), 244},  // grey 128 exactly
      {MakeRgb(8, 8, 8), 232},
      {MakeRgb(170, 85, 0), 16 + 36 * 3 + 6 * 1 + 0},
      {MakeRgb(95, 135, 175), 16 + 36 * 1 + 6 * 2 + 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Nearest256(c.colour), c.expected) << std::hex << c.colour;
  }
}

TEST(ColourDepth, NearestOf16TakesThePcColoursToTheirAnsiNumbers) {
  // PC colour order (blue before red) against ANSI order (red before blue).
  const Rgb pc[16] = {
      MakeRgb(0, 0, 0),     MakeRgb(0, 0, 170),    MakeRgb(0, 170, 0),    MakeRgb(0, 170, 170),
      MakeRgb(170, 0, 0),   MakeRgb(170, 0, 170),  MakeRgb(170, 85, 0),   MakeRgb(170, 170, 170),
      MakeRgb(85, 85, 85),  MakeRgb(85, 85, 255),  MakeRgb(85, 255, 85),  MakeRgb(85, 255, 255),
      MakeRgb(255, 85, 85), MakeRgb(255, 85, 255), MakeRgb(255, 255, 85), MakeRgb(255, 255, 255)};
  // The two orders differ by swapping bits 0 and 2 of the number: PC 1 (blue) is ANSI 4, and PC 11
  // is 14.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Nearest16(pc[i]), ansi[i]) << i;
  // Colours part-way through a fade land on the nearest of them.
  EXPECT_EQ(Nearest16(MakeRgb(120, 120, 40)), 8);
  // Black is 30 away in each channel and dark grey 85 is 55 away, so black wins.
  EXPECT_EQ(Nearest16(MakeRgb(30, 30, 30)), 0);
}

// Sixteen-colour numbers below 8 count from 30 and brighter ones from 90, with 10 more for a
// background: bright yellow is 11, giving 90 + 3 = 93, and white as a background is 100 + 7 = 107.
TEST(ColourDepth, ParametersForEachDepth) {
  struct Case {
    ColourDepth depth;
    Rgb colour;
    bool background;
    const char* expected;
  };
  const Case cases[] = {
      {ColourDepth::TrueColour, MakeRgb(1, 22, 255), false, "38;2;1;22;255"},
      {ColourDepth::TrueColour, MakeRgb(0, 0, 0), true, "48;2;0;0;0"},
      {ColourDepth::Indexed256, MakeRgb(255, 0, 0), false, "38;5;196"},
      {ColourDepth::Indexed256, MakeRgb(128, 128, 128), true, "48;5;244"},
      {ColourDepth::Ansi16, MakeRgb(170, 0, 0), false, "31"},
      {ColourDepth::Ansi16, MakeRgb(255, 255, 85), false, "93"},
      {ColourDepth::Ansi16, MakeRgb(0, 0, 170), true, "44"},
      {ColourDepth::Ansi16, MakeRgb(255, 255, 255), true, "107"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, as the parameters are appended to what it holds.
    std::string out;
    AppendColourParameters(out, c.depth, TerminalColour(c.depth, c.colour), c.background);
    // Only the parameters are expected, without the introducer or the final m, so a caller can
    // join foreground and background in one sequence.
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace hosts
