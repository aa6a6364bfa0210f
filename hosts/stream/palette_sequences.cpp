#include "hosts/stream/palette_sequences.h"

#include <algorithm>
#include <cstdio>

namespace hosts {

using pc::ColumnSpan;
using pc::EntryOfTextColour;
using pc::RowSpans;
using pc::ShownScreen;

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

namespace {

// The palette indices a cell shows: a blank's foreground and a full block's background do not.
void MarkShown(const TerminalCell& cell, std::array<bool, 16>& shown) {
  uint8_t c = cell.character;
  if (c != 0 && c != ' ' && c != 255) shown[cell.foreground & 15] = true;
  if (c != 0xDB) shown[cell.background & 15] = true;
}

}  // namespace

uint16_t PaletteSender::Update(const ShownScreen& screen, const TerminalFrame& frame,
                               std::string& out) {
  RowSpans all;
  for (ColumnSpan& span : all) span.Add(0, TerminalColumns - 1);
  return Update(screen, frame, all, std::bitset<256>().set(), out);
}

uint16_t PaletteSender::Update(const ShownScreen& screen, const TerminalFrame& frame,
                               const RowSpans& changed, const std::bitset<256>& entries,
                               std::string& out) {
  if (control_ == PaletteControl::None) return 0;
  // An index can need sending only where a cell that shows it changed or its entry did; an entry
  // no changed cell shows is looked for in the whole frame.
  std::array<bool, 16> shown{};
  for (int row = 0; row < TerminalRows; ++row) {
    int last = std::min(changed[row].last, TerminalColumns - 1);
    for (int column = changed[row].first; column <= last; ++column)
      MarkShown(frame.cells[row * TerminalColumns + column], shown);
  }
  std::array<bool, 16> recoloured{};
  bool lookFurther = false;
  for (int index = 0; index < 16; ++index) {
    recoloured[index] = entries[EntryOfTextColour(PaletteIndexOf(index))];
    lookFurther = lookFurther || (recoloured[index] && !shown[index]);
  }
  if (lookFurther) {
    std::array<bool, 16> anywhere{};
    for (const TerminalCell& cell : frame.cells) MarkShown(cell, anywhere);
    for (int index = 0; index < 16; ++index)
      shown[index] = anywhere[index] && (shown[index] || recoloured[index]);
  }
  uint16_t sent = 0;
  for (int index = 0; index < 16; ++index) {
    if (!shown[index]) continue;
    Rgb colour = screen.Colour(EntryOfTextColour(PaletteIndexOf(index)));
    if (known_[index] && sent_[index] == colour) continue;
    AppendEntry(control_, index, colour, out);
    sent_[index] = colour;
    known_[index] = changed_ = true;
    sent = static_cast<uint16_t>(sent | 1u << index);
  }
  return sent;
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

}  // namespace hosts
