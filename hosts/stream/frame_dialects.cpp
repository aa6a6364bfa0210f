#include "hosts/stream/frame_dialects.h"

#include "pc/cp437.h"

namespace hosts {

using pc::AppendCp437;

namespace {

constexpr uint32_t NoColour = EncodedCell::NoColour;

// The palette indices from which colours are bright.
constexpr uint32_t Bright = 8;

// The codes a terminal acts on rather than draws go as a look-alike glyph: those a BBS terminal
// takes as controls, and those some other terminal answers (ENQ), moves on (VT) or shifts its
// character set for (SO, SI). The blanks 0 and 255 go as spaces, for a NUL may be dropped on the
// way and 255 is telnet's IAC.
uint8_t BbsCharacter(uint8_t character) {
  switch (character) {
    case 0:
    case 255:
      return ' ';
    case 5:  // club
      return 6;
    case 7:  // bullet
      return 0xF9;
    case 8:   // inverse bullet
    case 10:  // inverse circle
      return 0xDB;
    case 9:  // circle
      return 'o';
    case 11:  // male sign
      return 0xE5;
    case 12:  // female sign
      return '+';
    case 13:  // note
    case 14:  // double note
      return 'd';
    case 15:  // sun
      return '*';
    case 27:  // left arrow
      return 0x11;
    default:
      return character;
  }
}

// The other codes below 32, and 127, are drawn as glyphs by BBS terminals and dropped by others
// (xterm.js, a CP437 converter): the cell after one is reached by an absolute move, so that a
// terminal that drops it loses that glyph and not the row's alignment.
bool MayBeDropped(uint8_t sent) { return sent < 32 || sent == 127; }

// Every colour goes by its number, never as what SGR 0 leaves, for that is the caller's own
// default and not the PC's grey on black. Bold and blink go off only with everything else
// (ANSI.SYS knows no 22 or 25): a pen that loses either starts again from 0, and NoColour in the
// pen is the terminal's default, which no cell is drawn in.
void SetBbsPen(Pen& pen, uint32_t foreground, uint32_t background, std::string& out) {
  bool bold = pen.foreground != NoColour && pen.foreground >= Bright;
  bool blink = pen.background != NoColour && pen.background >= Bright;
  uint32_t fromForeground = pen.foreground;
  uint32_t fromBackground = pen.background;
  if (foreground == NoColour) foreground = fromForeground;
  if (background == NoColour) background = fromBackground;
  std::string parameters;
  auto add = [&parameters](uint32_t value) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(value);
  };
  auto dim = [](uint32_t colour) { return colour == NoColour || colour < Bright; };
  if ((bold && dim(foreground)) || (blink && dim(background))) {
    add(0);
    bold = blink = false;
    fromForeground = fromBackground = NoColour;
  }
  if (!dim(foreground) && !bold) add(1);
  if (!dim(background) && !blink) add(5);
  if (foreground != NoColour &&
      (fromForeground == NoColour || foreground % Bright != fromForeground % Bright))
    add(30 + foreground % Bright);
  if (background != NoColour &&
      (fromBackground == NoColour || background % Bright != fromBackground % Bright))
    add(40 + background % Bright);
  pen.foreground = foreground;
  pen.background = background;
  if (parameters.empty()) return;
  out += "\x1b[";
  out += parameters;
  out += 'm';
}

// A glyph in the caller's character set. In UTF-8 every glyph is a character that no terminal
// acts on, and none is dropped.
void AppendBbsCharacter(std::string& out, uint8_t character, const FrameForm& form) {
  if (form.utf8) {
    AppendCp437(out, character);
  } else {
    out += static_cast<char>(BbsCharacter(character));
  }
}

bool BbsMayBeDropped(uint8_t character, const FrameForm& form) {
  return !form.utf8 && MayBeDropped(BbsCharacter(character));
}

// aixterm's numbers give each of the 16 colours on its own, so nothing is ever turned off: a
// colour that changes is sent, and no other.
void SetAixtermPen(Pen& pen, uint32_t foreground, uint32_t background, std::string& out) {
  std::string parameters;
  auto add = [&parameters](uint32_t dim, uint32_t bright, uint32_t colour) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string((colour < Bright ? dim : bright) + colour % Bright);
  };
  if (foreground != NoColour && foreground != pen.foreground) add(30, 90, foreground);
  if (background != NoColour && background != pen.background) add(40, 100, background);
  if (foreground != NoColour) pen.foreground = foreground;
  if (background != NoColour) pen.background = background;
  if (parameters.empty()) return;
  out += "\x1b[";
  out += parameters;
  out += 'm';
}

void AppendUtf8(std::string& out, uint8_t character, const FrameForm&) {
  AppendCp437(out, character);
}

bool NeverDropped(uint8_t, const FrameForm&) { return false; }

void SetXtermPen(Pen& pen, const EncodedCell& cell, const FrameForm& form, std::string& out) {
  ColourDepth depth = form.depth;
  bool foreground = cell.foreground != NoColour && cell.foreground != pen.foreground;
  bool background = cell.background != NoColour && cell.background != pen.background;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) {
    AppendColourParameters(out, depth, cell.foreground, false);
    pen.foreground = cell.foreground;
  }
  if (background) {
    if (foreground) out += ';';
    AppendColourParameters(out, depth, cell.background, true);
    pen.background = cell.background;
  }
  out += 'm';
}

void SetAnsiBbsPen(Pen& pen, const EncodedCell& cell, const FrameForm& form, std::string& out) {
  if (PenDraws(pen, cell)) return;
  if (form.bright == BrightColours::Aixterm) {
    SetAixtermPen(pen, cell.foreground, cell.background, out);
  } else {
    SetBbsPen(pen, cell.foreground, cell.background, out);
  }
}

}  // namespace

const FrameDialect XtermDialect = {true, AppendUtf8, NeverDropped, SetXtermPen};
const FrameDialect AnsiBbsDialect = {false, AppendBbsCharacter, BbsMayBeDropped, SetAnsiBbsPen};

}  // namespace hosts
