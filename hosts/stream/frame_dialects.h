// How a frame's glyphs and colours go into bytes, for each kind of terminal the frames go to:
// xterm and its kin take UTF-8, SGR colours of the frame's depth, synchronized-update marks,
// cursor styles and scrolling margins; a BBS terminal (ANSI-BBS) takes CP437 bytes and the 16
// colours, bright foregrounds as bold and bright backgrounds as blink (which iCE colour shows
// bright), and none of the rest.
#pragma once
#include <cstdint>
#include <string>

#include "colour.h"
#include "scroll_finder.h"

namespace pc {

// The colours the terminal draws in; NoColour is not known, or the terminal's own default.
struct Pen {
  uint32_t foreground = EncodedCell::NoColour;
  uint32_t background = EncodedCell::NoColour;
};

// The pen draws the cell as it is, the colours that do not show aside.
inline bool PenDraws(const Pen& pen, const EncodedCell& cell) {
  return (cell.foreground == EncodedCell::NoColour || cell.foreground == pen.foreground) &&
         (cell.background == EncodedCell::NoColour || cell.background == pen.background);
}

struct FrameDialect {
  // Synchronized-update marks, cursor styles and scrolling margins.
  bool modernControls;
  void (*appendCharacter)(std::string& out, uint8_t character);
  // The glyph goes as a byte some terminals drop instead of drawing.
  bool (*mayBeDropped)(uint8_t character);
  // Makes the pen draw the cell, with the bytes that takes.
  void (*setPen)(Pen& pen, const EncodedCell& cell, ColourDepth depth, std::string& out);
};

extern const FrameDialect XtermDialect;
extern const FrameDialect AnsiBbsDialect;

}  // namespace pc
