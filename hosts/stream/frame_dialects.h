// How a frame's glyphs and colours go into bytes, for each kind of terminal the frames go to:
// xterm and its kin take UTF-8, SGR colours of the frame's depth, synchronized-update marks,
// cursor styles and scrolling margins; a BBS caller's terminal (ANSI-BBS) takes the 16 colours
// and none of the rest, its glyphs as CP437 bytes or, for a caller on a UTF-8 terminal, as UTF-8,
// and its bright colours in the form its terminal shows them.
#pragma once
#include <cstdint>
#include <string>

#include "hosts/stream/colour.h"
#include "hosts/stream/scroll_finder.h"

namespace hosts {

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

// How a BBS caller's terminal shows bright colours: bold foregrounds and blinking backgrounds,
// which iCE colour (SyncTERM's CSI ? 33 h) shows as bright ones; or aixterm's own numbers
// (90-97, 100-107), which xterm and its kin take.
enum class BrightColours : uint8_t { BoldAndBlink, Ice, Aixterm };

// What the terminal takes, and so how a frame is put into bytes.
struct FrameForm {
  ColourDepth depth = ColourDepth::Ansi16;
  // The terminal fills what it erases or scrolls in with the pen's background (terminfo's bce): a
  // cleared screen or a row scrolled in is then known without being painted.
  bool backgroundErase = false;
  // ANSI-BBS, as BBS terminals take it: CP437 bytes rather than UTF-8; no synchronized-update
  // marks, cursor styles or scrolling margins, which those terminals lack.
  bool ansiBbs = false;
  // For ANSI-BBS: the caller's terminal is UTF-8, and takes the glyphs' Unicode look-alikes.
  bool utf8 = false;
  BrightColours bright = BrightColours::Ice;
};

struct FrameDialect {
  // Synchronized-update marks, cursor styles and scrolling margins.
  bool modernControls;
  void (*appendCharacter)(std::string& out, uint8_t character, const FrameForm& form);
  // The glyph goes as a byte some terminals drop instead of drawing.
  bool (*mayBeDropped)(uint8_t character, const FrameForm& form);
  // Makes the pen draw the cell, with the bytes that takes.
  void (*setPen)(Pen& pen, const EncodedCell& cell, const FrameForm& form, std::string& out);
};

extern const FrameDialect XtermDialect;
extern const FrameDialect AnsiBbsDialect;

}  // namespace hosts
