/*
 * Checks which band of the 25 screen rows a window of 25 rows or fewer shows, and what makes a row
 * count as showing something. Both tests walk a table and name the case in the failure trace. The
 * first fills RowFacts by hand, so the choice of band is tested apart from the cell rule that the
 * second applies to a TerminalFrame.
 */
#include "hosts/stream/row_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace hosts {
namespace {

TEST(RowView, TheBandShownKeepsTheScreenWholeElseTheCursorAndTheChanges) {
  struct Case {
    const char* what;
    int rows;                   // the window's
    int top;                    // the band's first row now
    int firstShown, lastShown;  // the rows that show something; -1: none
    // Numbered on the whole screen, not within the band: with 24 rows and top 0, row 24 is the one
    // just out of sight.
    std::vector<int> changed;
    int cursorRow;
    // From 0 to 25 - rows, so 0 or 1 for 24 rows and 0 to 5 for 20.
    int expected;
  };
  // A cursor on a blank row counts against hiding it: with rows 1 to 24 showing and the cursor on
  // row 0, top goes from 1 to 0 although row 24 is then lost.
  const Case cases[] = {
      {"a blank screen stays where it is", 24, 1, -1, -1, {}, -1, 1},
      {"the blank bottom row is hidden", 24, 0, 0, 23, {0, 23}, -1, 0},
      {"the blank bottom row is hidden, the band moving", 24, 1, 0, 23, {0}, 5, 0},
      {"the blank top row is hidden", 24, 0, 1, 24, {24}, -1, 1},
      {"a blank top row with the cursor on it stays in sight", 24, 1, 1, 24, {}, 0, 0},
      {"both edges blank: the band stays at the bottom", 24, 0, 1, 23, {1, 23}, 1, 0},
      {"both edges blank: the band stays at the top", 24, 1, 1, 23, {1, 23}, 23, 1},
      {"the cursor on the last row", 24, 0, 0, 24, {}, 24, 1},
      {"the cursor on the first row", 24, 1, 0, 24, {}, 0, 0},
      {"the last row changed", 24, 0, 0, 24, {24}, -1, 1},
      {"the first row changed", 24, 1, 0, 24, {0, 3}, -1, 0},
      {"the last row changed, the cursor in the middle", 24, 0, 0, 24, {24}, 12, 1},
      {"both edges changed: the band stays", 24, 1, 0, 24, {0, 24}, -1, 1},
      {"the whole screen changed: the band stays",
       24,
       0,
       0,
       24,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
       10,
       0},
      {"nothing changed: the band stays", 24, 1, 0, 24, {}, 12, 1},
      {"the cursor outweighs a change", 24, 1, 0, 24, {24}, 0, 0},
      // Fewer rows: the same rules over every band.
      {"twenty rows: the rows that show fit the nearest band", 20, 0, 3, 22, {}, -1, 3},
      {"twenty rows: the cursor at the bottom", 20, 2, 0, 24, {}, 24, 5},
      {"twenty rows: most changes", 20, 0, 0, 24, {0, 22, 23, 24}, -1, 5},
      {"a whole window: the only band", 25, 0, 0, 24, {24}, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowFacts facts;
    // A firstShown of -1 ends the loop at once, leaving no row marked.
    for (int row = c.firstShown; row >= 0 && row <= c.lastShown; ++row) facts.shows[row] = true;
    for (int row : c.changed) facts.changed[row] = true;
    facts.cursorRow = c.cursorRow;
    EXPECT_EQ(ChooseViewTop(facts, c.rows, c.top), c.expected);
  }
}

TEST(RowView, ARowShowsAGlyphOrAColourOtherThanBlack) {
  struct Case {
    const char* what;
    TerminalCell cell;
    bool shows;
  };
  // A background other than black is enough by itself; on black, it takes a visible glyph whose
  // foreground is not black.
  const Case cases[] = {
      {"a blank in black", {' ', 7, 0}, false},
      {"NUL and 255 in black", {0, 15, 0}, false},
      {"a glyph in black on black", {'A', 0, 0}, false},
      {"a glyph", {'A', 7, 0}, true},
      {"a blank on blue", {' ', 7, 1}, true},
      {"a blank on an RGB colour", {' ', 0, MakeRgb(0, 0, 0xAA)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalFrame frame;
    // The row's last cell, right before row 8 begins, so a scan that stops a column short or
    // starts a cell early is caught.
    frame.cells[7 * TerminalColumns + 79] = c.cell;
    EXPECT_EQ(RowShows(frame, 7), c.shows);
    EXPECT_FALSE(RowShows(frame, 8));
  }
}

}  // namespace
}  // namespace hosts
