// The emulated screen as the terminal is to show it.
#pragma once
#include <cstdint>

#include "frame_encoder.h"

namespace pc {

// The DECSCUSR style for a cursor shape: a blinking block where the shape starts at or near the
// top of the cell, else a blinking underline.
int CursorStyleOf(uint16_t shape);

// Fills the frame from video memory, the DAC and the cursor, in the given blink phase. In the
// 40-column modes the 40 cells of a row take the first 40 terminal columns and the rest stay
// black. Returns whether the blink phase changes any cell.
bool CaptureScreen(bool blinkVisible, TerminalFrame& frame);

}  // namespace pc
