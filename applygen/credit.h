// The programmer credit: the letters of the credit line fly up the screen one at a time, then
// two highlights sweep over the assembled line.
#pragma once

namespace applygen {

// Plays the whole effect on row 1 and returns; waits for no key. Leaves the line in dark grey
// and the cursor shape as it found it.
void ShowCredit();

}  // namespace applygen
