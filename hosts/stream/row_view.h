// Which of the screen's rows a terminal of fewer rows shows: a band of whole rows, as a pager
// shows a page, chosen afresh for each frame from what the screen shows.
#pragma once
#include <array>

#include "hosts/stream/frame_encoder.h"

namespace hosts {

// What the choice reads of a frame.
struct RowFacts {
  // The row shows something: a glyph or a colour other than black.
  std::array<bool, TerminalRows> shows{};
  // The row is not as it was in the frame shown before.
  std::array<bool, TerminalRows> changed{};
  // The row of the cursor where one shows; -1 for none.
  int cursorRow = -1;
};

// The row a band of `rows` rows starts at, given the one it starts at now. Where some band holds
// every row that shows something (the cursor's row among them), the screen is shown whole: by the
// band shown now where it does, else by the nearest that does (so, from the start, the bottom rows
// are hidden before the top ones). Otherwise the band keeps the cursor's row in sight, and then the
// most of the rows that just changed, staying where it is unless another band does better.
int ChooseViewTop(const RowFacts& facts, int rows, int top);

// The frame's row shows something (RowFacts::shows). Black is 0 both as RGB and as a palette
// index.
bool RowShows(const TerminalFrame& frame, int row);

}  // namespace hosts
