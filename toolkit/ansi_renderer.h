// Shows ANSI art: plain characters through the console, and the cursor, erase, attribute and
// video-mode sequences that begin with ESC "[". Each renderer keeps its own state from one text
// to the next, as a terminal does: the art a program shows and a caller's terminal in the tests
// are two renderers.
#pragma once
#include <cstdint>

#include "toolkit/short_string.h"

namespace toolkit {

struct AnsiRenderer {
  // Renders one line of the art file (without its line end) and then ends the line.
  void RenderLine(ShortString line);
  void RenderText(ShortString text);

  // Set by the attribute values 1 and 5, cleared by 0; they colour later lines too.
  bool boldOn = false;
  bool blinkOn = false;
  // The cursor position ESC[s remembered, 1-based; 0 while none has been saved.
  uint8_t savedColumn = 0;
  uint8_t savedRow = 0;
};

}  // namespace toolkit
