// Shows ANSI art: plain characters through the console, and the cursor, erase, attribute and
// video-mode sequences that begin with ESC "[".
#pragma once
#include <cstdint>

#include "toolkit/short_string.h"

// Set by the attribute values 1 and 5, cleared by 0; they colour later lines too.
extern bool BoldOn;
extern bool BlinkOn;
// The cursor position ESC[s remembered, 1-based; 0 while none has been saved.
extern uint8_t SavedColumn;
extern uint8_t SavedRow;

// The renderer's state as the program starts.
void InitAnsiRenderer();

// Renders one line of the art file (without its line end) and then ends the line.
void RenderAnsiLine(kuv::ShortString line);
void RenderAnsiText(kuv::ShortString text);
