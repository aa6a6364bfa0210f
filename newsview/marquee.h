// The "Hit Any Key" marquee: a five-letter highlight runs forth and back over a text while a
// spinner turns after it, until a key waits.
#pragma once
#include <cstdint>

#include "toolkit/short_string.h"

// Returns as soon as a key waits and leaves the key unread. Numbers are used as their low byte,
// but for pause, in milliseconds.
void RunMarquee(int column, int row, int edgeColour, int nearColour, int centreColour,
                int baseColour, int spinnerColour, uint16_t pause, kuv::ShortString text);
