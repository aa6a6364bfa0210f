// The "Hit Any Key" marquee: a five-letter highlight runs forth and back over a text while a
// spinner turns after it, until a key waits.
#pragma once
#include <cstdint>

#include "toolkit/short_string.h"

namespace newsview {

// Where the marquee runs and how it looks. Numbers are used as their low byte, but for pause.
struct Marquee {
  int column;  // the text's first letter, 1-based
  int row;
  int edgeColour;    // the highlight's first and last letters
  int nearColour;    // the letters beside its centre
  int centreColour;  // the highlight's middle letter
  int baseColour;    // the letters outside the highlight
  int spinnerColour;
  uint16_t pause;  // after each step, in milliseconds
  toolkit::ShortString text;
};

// newsview's own, under the featured art on the bottom row.
inline constexpr Marquee HitAnyKey{.column = 35,
                                   .row = 25,
                                   .edgeColour = 1,
                                   .nearColour = 9,
                                   .centreColour = 15,
                                   .baseColour = 8,
                                   .spinnerColour = 14,
                                   .pause = 200,
                                   .text = toolkit::MakeShortString("Hit Any Key")};

// Returns as soon as a key waits and leaves the key unread.
void RunMarquee(const Marquee& marquee);

}  // namespace newsview
