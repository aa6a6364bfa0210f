// The terminal's 16 palette entries set to the screen's text colours: a fade through the DAC then
// shows as a fade on a terminal of 16 colours, where the nearest of its own colours would not.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/stream/colour.h"
#include "hosts/stream/frame_encoder.h"
#include "pc/screen_capture.h"

namespace hosts {

enum class PaletteControl {
  None,          // neither sequence is known to work: the nearest colours are shown instead
  Osc4,          // OSC 4 to set an entry and OSC 104 to reset them: xterm's, and BBS terminals'
  LinuxConsole,  // ESC ] P n rrggbb and ESC ] R
};

// The sequences the terminal $TERM names takes.
PaletteControl PaletteControlFor(std::string_view term);

// The palette index a text colour shows at: ANSI's colour order swaps the PC's red and blue.
int PaletteIndexOf(int textColour);

// Tells the terminal the colours of the screens it is to show, entry by entry as they change, and
// only the entries some cell shows: a fade over a blank screen sends nothing, and an entry no
// cell shows waits until one does.
class PaletteSender {
 public:
  // Most terminals show a changed entry at once in every cell that shows it. xterm itself shows
  // it only in cells drawn after the change: there, drawnCellsKeepColour.
  explicit PaletteSender(PaletteControl control = PaletteControl::None,
                         bool drawnCellsKeepColour = false)
      : control_(control), drawnCellsKeepColour_(drawnCellsKeepColour) {}

  PaletteControl Control() const { return control_; }
  // The cells that show an entry have to be drawn again to show its change.
  bool DrawnCellsKeepColour() const { return drawnCellsKeepColour_; }
  // Appends the entries that a cell of the frame (which holds palette indices) shows and whose
  // colour on the screen differs from what the terminal was last told of them; returns them, bit
  // n for entry n.
  uint16_t Update(const pc::ShownScreen& screen, const TerminalFrame& frame, std::string& out);
  // The same for a frame whose cells differ from the last one's at most in changed and a screen
  // whose DAC differs in entries at most: only the indices those cells and entries show are
  // looked at, the whole frame only for an entry no changed cell shows.
  uint16_t Update(const pc::ShownScreen& screen, const TerminalFrame& frame,
                  const pc::RowSpans& changed, const std::bitset<256>& entries, std::string& out);
  // The terminal's palette is no longer known: the next update sends every entry it needs.
  void Invalidate() { known_.fill(false); }
  // Appends what gives the terminal its own palette back, where it was changed.
  void Reset(std::string& out);
  // The bytes that reset the palette, changed or not; empty for None.
  std::string_view ResetBytes() const;

 private:
  PaletteControl control_;
  bool drawnCellsKeepColour_;
  std::array<Rgb, 16> sent_{};
  std::array<bool, 16> known_{};  // the terminal has the colour of sent_ at the index
  bool changed_ = false;          // the terminal's palette is not its own
};

}  // namespace hosts
