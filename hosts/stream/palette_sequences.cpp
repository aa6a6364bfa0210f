#include "hosts/stream/palette_sequences.h"

#include <cstdio>

namespace pc {

namespace {

// $TERM's first part, and the sequences such terminals take. screen and tmux keep a palette of
// their own and do not pass OSC 4 on to the terminal outside; they, and every terminal not
// named here, get the nearest colours.
struct TermPalette {
  std::string_view prefix;
  PaletteControl control;
};
constexpr TermPalette TermPalettes[] = {
    {"linux", PaletteControl::LinuxConsole}, {"xterm", PaletteControl::Osc4},
    {"rxvt", PaletteControl::Osc4},          {"vte", PaletteControl::Osc4},
    {"gnome", PaletteControl::Osc4},         {"konsole", PaletteControl::Osc4},
    {"alacritty", PaletteControl::Osc4},     {"foot", PaletteControl::Osc4},
    {"st-", PaletteControl::Osc4},           {"syncterm", PaletteControl::Osc4},
};

void AppendEntry(PaletteControl control, int index, Rgb colour, std::string& out) {
  char entry[40];
  unsigned red = colour >> 16 & 255;
  unsigned green = colour >> 8 & 255;
  unsigned blue = colour & 255;
  if (control == PaletteControl::LinuxConsole) {
    std::snprintf(entry, sizeof entry, "\x1b]P%X%02x%02x%02x", index, red, green, blue);
  } else {
    std::snprintf(entry, sizeof entry, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\", index, red, green,
                  blue);
  }
  out += entry;
}

}  // namespace

PaletteControl PaletteControlFor(std::string_view term) {
  for (const TermPalette& known : TermPalettes) {
    if (term.starts_with(known.prefix)) return known.control;
  }
  return PaletteControl::None;
}

int PaletteIndexOf(int textColour) {
  return (textColour & 0b1010) | (textColour & 1) << 2 | (textColour >> 2 & 1);
}

uint16_t PaletteSender::Update(const ShownScreen& screen, const TerminalFrame& frame,
                               std::string& out) {
  if (control_ == PaletteControl::None) return 0;
  // A blank's foreground and a full block's background do not show.
  std::array<bool, 16> shown{};
  for (const TerminalCell& cell : frame.cells) {
    uint8_t c = cell.character;
    if (c != 0 && c != ' ' && c != 255) shown[cell.foreground & 15] = true;
    if (c != 0xDB) shown[cell.background & 15] = true;
  }
  uint16_t entries = 0;
  for (int index = 0; index < 16; ++index) {
    if (!shown[index]) continue;
    Rgb colour = screen.Colour(EntryOfTextColour(PaletteIndexOf(index)));
    if (known_[index] && sent_[index] == colour) continue;
    AppendEntry(control_, index, colour, out);
    sent_[index] = colour;
    known_[index] = changed_ = true;
    entries = static_cast<uint16_t>(entries | 1u << index);
  }
  return entries;
}

void PaletteSender::Reset(std::string& out) {
  if (!changed_) return;
  out += ResetBytes();
  Invalidate();
  changed_ = false;
}

std::string_view PaletteSender::ResetBytes() const {
  switch (control_) {
    case PaletteControl::Osc4:
      return "\x1b]104\x1b\\";
    case PaletteControl::LinuxConsole:
      return "\x1b]R";
    case PaletteControl::None:
      break;
  }
  return "";
}

}  // namespace pc
