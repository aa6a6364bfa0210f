// A captured screen as the terminal is to show it.
#pragma once
#include <cstdint>

#include "pc/screen_capture.h"
#include "hosts/stream/frame_encoder.h"

namespace pc {

// The DECSCUSR style for a cursor shape: a blinking block where the shape starts at or near the
// top of the cell, else a blinking underline.
int CursorStyleOf(uint16_t shape);

// The terminal's frame of a captured screen. In the 40-column modes the 40 cells of a row take
// the first 40 terminal columns and the rest stay black. The terminal blinks its own cursor, so
// the cursor is on whenever the BIOS cursor is, in whichever phase the screen was captured.
// With colourNumbers the cells' colours are the palette indices of the text colours that read
// their DAC entries (PaletteIndexOf), for a terminal whose palette shows the DAC's colours.
void TerminalFrameOf(const ShownScreen& screen, TerminalFrame& frame, bool colourNumbers = false);

}  // namespace pc
