// The answer line editor of the question screen's answer panel.
#pragma once
#include "toolkit/short_string.h"

namespace applygen {

// Reads keys until Enter, echoing them in lines of 25 characters from column 45 of startRow
// downwards, and appends them to answer. A full line gets a "-" in column 70 when the next
// character wraps; Backspace erases back across the wraps. A line never goes below the screen's
// last row: once that row is full, what is typed is neither shown nor kept.
void EditAnswer(toolkit::ShortString& answer, int startRow);

}  // namespace applygen
