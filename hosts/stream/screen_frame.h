// A captured screen as the terminal is to show it.
#pragma once
#include <array>
#include <cstdint>

#include "hosts/stream/colour.h"
#include "hosts/stream/frame_encoder.h"
#include "pc/screen_capture.h"

namespace hosts {

// The DECSCUSR style for a cursor shape: a blinking block where the shape starts at or near the
// top of the cell, else a blinking underline.
int CursorStyleOf(uint16_t shape);

// The terminal's frame of the captured screens, kept up to date from what changed in them. In
// the 40-column modes the 40 cells of a row take the first 40 terminal columns and the rest stay
// black. The terminal blinks its own cursor, so the cursor is on whenever the BIOS cursor is, in
// whichever phase the screen was captured. With colourNumbers the cells' colours are the palette
// indices of the text colours that read their DAC entries (PaletteIndexOf), for a terminal whose
// palette shows the DAC's colours; otherwise their RGB colours.
class TerminalFramer {
 public:
  explicit TerminalFramer(bool colourNumbers = false) : colourNumbers_(colourNumbers) {}
  // Palette indices or RGB colours from the next whole frame on.
  void SetColourNumbers(bool colourNumbers) { colourNumbers_ = colourNumbers; }
  // Brings the frame up to date with the screen where changes says it may differ, and returns
  // the frame's cells that may have changed. The colours are worked out for the entries that
  // changed only, and the cells for the cells that changed or show such an entry.
  pc::RowSpans Update(const pc::ShownScreen& screen, const pc::ScreenChanges& changes,
                      TerminalFrame& frame);

 private:
  Rgb ColourOf(const pc::ShownScreen& screen, uint8_t entry) const;

  bool colourNumbers_;
  // Each DAC entry's colour in the frame.
  std::array<Rgb, 256> colours_{};
};

// The terminal's frame of a captured screen, made whole.
void TerminalFrameOf(const pc::ShownScreen& screen, TerminalFrame& frame,
                     bool colourNumbers = false);

}  // namespace hosts
