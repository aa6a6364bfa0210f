/*
 * Checks AnsiRenderer by rendering escape sequences on a headless PC and reading back cells,
 * cursor, attribute, flags and video mode. A table drives the single-text cases through
 * RenderText, which leaves the cursor where the text ends; the later tests use RenderLine, which
 * also ends the line, to see what carries over. Each test builds its own machine and must call
 * InitConsole before StartCase, because StartCase relies on the normal attribute read there. The
 * Renderer object is shared, and StartCase replaces it.
 */
#include "toolkit/ansi_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_machine.h"
#include "toolkit/console.h"

namespace toolkit {

namespace {

// Takes 1-based positions like the console, while pc::CellAt counts from 0.
uint8_t CharAt(int column, int row) { return pc::CellAt(column - 1, row - 1)[0]; }
uint8_t AttrAt(int column, int row) { return pc::CellAt(column - 1, row - 1)[1]; }

struct Cell {
  int column;
  int row;
  char character;
  uint8_t attribute;
};

struct Case {
  std::string input;  // "\033" is ESC
  int startColumn;
  int startRow;
  std::vector<Cell> cells;  // cells the text must leave so
  // Where the cursor must end, 1-based, and the attribute later text would be written in.
  int column;
  int row;
  uint8_t attribute;
  // The renderer's own flags, checked apart from the attribute because a sequence can change one
  // without the other: after reverse video bold stays on while the attribute 0x61 has no bright
  // bit.
  bool bold;
  bool blink;
  // Differs from 3 only in the cases whose sequence sets another mode.
  int videoMode = 3;
};

ShortString Line(const std::string& text) { return MakeShortString(text); }

AnsiRenderer Renderer;

// Each case starts on a blank 80x25 screen in attribute 7 with both flags clear.
void StartCase(int column, int row) {
  // The mode set comes first: it blanks the screen, homes the cursor and brings back 80 columns
  // after a 40-column case, without which MoveTo would ignore a start column past 40.
  SetVideoMode(3);
  Renderer = {};
  RestoreNormalAttribute();
  MoveTo(column, row);
}

// Bold adds 8 to the foreground and blink 0x80, so 1;33;44 is 0x10 + 6 + 8 = 0x1E. A 0 resets only
// as the first parameter; in 1;0;31 it and the 31 change nothing, leaving 0x0F. Numbers keep five
// digits and wrap at 256: 000031 reads as 3, and 286 as 30, black. Moves stop at the screen's
// edge, but H with a row or column off the screen is ignored, as is a move by 200. With twelve
// parameters the sequence breaks off and its rest, 31mX, prints as text.
const Case Cases[] = {
    // Attributes.
    {"\033[1;33;44mA", 1, 1, {{1, 1, 'A', 0x1E}}, 2, 1, 0x1E, true, false},
    {"\033[0;1;33;44m", 1, 1, {}, 1, 1, 0x1E, true, false},
    {"\033[5;31mA", 1, 1, {{1, 1, 'A', 0x84}}, 2, 1, 0x84, false, true},
    {"\033[31;5m", 1, 1, {}, 1, 1, 0x84, false, true},
    {"\033[8m", 1, 1, {}, 1, 1, 0x00, false, false},
    {"\033[1;33;44m\033[7m", 1, 1, {}, 1, 1, 0x61, true, false},
    {"\033[5;31m\033[7m", 1, 1, {}, 1, 1, 0x40, false, true},
    {"\033[1;0;31m", 1, 1, {}, 1, 1, 0x0F, true, false},
    {"\033[31;0m", 1, 1, {}, 1, 1, 0x04, false, false},
    {"\033[1;5;31m\033[m", 1, 1, {}, 1, 1, 0x07, false, false},
    {"\033[000031m", 1, 1, {}, 1, 1, 0x07, false, false},
    {"\033[286m", 1, 1, {}, 1, 1, 0x00, false, false},
    {"\033[200;34m", 1, 1, {}, 1, 1, 0x01, false, false},
    {"\033[44;32M", 1, 1, {}, 1, 1, 0x12, false, false},
    // Cursor position and moves.
    {"\033[H", 10, 10, {}, 1, 1, 7, false, false},
    {"\033[0;0H", 10, 10, {}, 1, 1, 7, false, false},
    {"\033[;5H", 10, 10, {}, 5, 1, 7, false, false},
    {"\033[10H", 5, 5, {}, 1, 10, 7, false, false},
    {"\033[5;7f", 10, 10, {}, 7, 5, 7, false, false},
    {"\033[26;1H", 10, 10, {}, 10, 10, 7, false, false},
    {"\033[1;81H", 10, 10, {}, 10, 10, 7, false, false},
    {"\033[200;1H", 10, 10, {}, 10, 10, 7, false, false},
    {"\033[5A", 10, 3, {}, 10, 1, 7, false, false},
    {"\033[A", 10, 10, {}, 10, 9, 7, false, false},
    {"\033[0a", 10, 10, {}, 10, 9, 7, false, false},
    {"\033[99B", 10, 20, {}, 10, 25, 7, false, false},
    {"\033[127C", 10, 10, {}, 80, 10, 7, false, false},
    {"\033[200C", 10, 10, {}, 10, 10, 7, false, false},
    {"\033[5c", 10, 10, {}, 15, 10, 7, false, false},
    {"\033[3D", 10, 10, {}, 7, 10, 7, false, false},
    {"\033[99D", 10, 10, {}, 1, 10, 7, false, false},
    {"\033[1234567C", 10, 10, {}, 67, 10, 7, false, false},  // 12345 mod 256 = 57
    // Erasing.
    {"ABC\033[J\033[1J", 1, 1, {{1, 1, 'A', 7}, {3, 1, 'C', 7}}, 4, 1, 7, false, false},
    {"ABC\033[2J", 5, 5, {{1, 1, ' ', 7}, {5, 5, ' ', 7}}, 1, 1, 7, false, false},
    {"\033[44mABC\033[2j",
     1,
     1,
     {{1, 1, ' ', 0x17}, {80, 25, ' ', 0x17}},
     1,
     1,
     0x17,
     false,
     false},
    {"ABCDEF\033[3D\033[K",
     1,
     1,
     {{3, 1, 'C', 7}, {4, 1, ' ', 7}, {6, 1, ' ', 7}},
     4,
     1,
     7,
     false,
     false},
    {"ABCDEF\033[3D\033[41m\033[2K",
     1,
     1,
     {{3, 1, 'C', 7}, {4, 1, ' ', 0x47}, {80, 1, ' ', 0x47}},
     4,
     1,
     0x47,
     false,
     false},
    // Saving and restoring the cursor.
    {"AB\033[sCDE\033[uX", 1, 1, {{3, 1, 'X', 7}, {5, 1, 'E', 7}}, 4, 1, 7, false, false},
    {"\033[SAB\033[UX", 1, 1, {{1, 1, 'X', 7}, {2, 1, 'B', 7}}, 2, 1, 7, false, false},
    {"AB\033[u", 1, 1, {}, 3, 1, 7, false, false},  // nothing saved yet
    // Modes.
    {"\033[1;31m\033[=3h\033[32mA", 5, 5, {{1, 1, 'A', 0x0A}}, 2, 1, 0x0A, true, false},
    {"\033[=hA", 5, 5, {{1, 1, 'A', 7}}, 2, 1, 7, false, false, 0},
    {"\033[?1h", 5, 5, {}, 1, 1, 7, false, false, 1},
    {"\033[=4h", 5, 5, {}, 1, 1, 7, false, false, 4},
    {"\033[?6H", 5, 5, {}, 1, 1, 7, false, false, 6},
    {"\033[?7h\033[=7l\033[?25l\033[=3lA", 1, 1, {{1, 1, 'A', 7}}, 2, 1, 7, false, false},
    {"\033[=3;5h", 1, 1, {{1, 1, '5', 7}, {2, 1, 'h', 7}}, 3, 1, 7, false, false},
    {"\033[2=1", 1, 1, {}, 1, 1, 7, false, false},
    // Unknown finals, cut-off sequences, too many parameters, stray ESCs.
    {"\033[6nA", 1, 1, {{1, 1, 'A', 7}}, 2, 1, 7, false, false},
    {"\033[2;5xAB", 1, 1, {{1, 1, 'A', 7}, {2, 1, 'B', 7}}, 3, 1, 7, false, false},
    {"\033[1;31", 1, 1, {{1, 1, ' ', 7}}, 1, 1, 7, false, false},
    {"\033[1;1;1;1;1;1;1;1;1;1;1;31mX",
     1,
     1,
     {{1, 1, '3', 7}, {4, 1, 'X', 7}},
     5,
     1,
     7,
     false,
     false},
    {"A\033BC", 1, 1, {{1, 1, 'A', 7}, {2, 1, 'B', 7}, {3, 1, 'C', 7}}, 4, 1, 7, false, false},
    {"A\033\033[1mB", 1, 1, {{2, 1, 'B', 0x0F}}, 3, 1, 0x0F, true, false},
    {"A\033", 1, 1, {{1, 1, 'A', 7}, {2, 1, ' ', 7}}, 2, 1, 7, false, false},
    // Control characters go through the console.
    {"AB\bC", 1, 1, {{1, 1, 'A', 7}, {2, 1, 'C', 7}}, 3, 1, 7, false, false},
    {"A\nB", 1, 1, {{1, 1, 'A', 7}, {2, 2, 'B', 7}}, 3, 2, 7, false, false},
    {"\tX\rY", 1, 1, {{1, 1, 'Y', 7}, {2, 1, 'X', 7}}, 2, 1, 7, false, false},
    {std::string("A\0B", 3), 1, 1, {{2, 1, '\0', 7}, {3, 1, 'B', 7}}, 4, 1, 7, false, false},
};

TEST(AnsiRenderer, LinesLeaveCellsCursorAttributeAndFlags) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    // Reads attribute 7 from the blank screen, which StartCase then restores for each case.
    InitConsole();
    for (const Case& c : Cases) {
      // Names the input in a failure message, since all cases share the checks below.
      SCOPED_TRACE(testing::PrintToString(c.input));
      StartCase(c.startColumn, c.startRow);
      // RenderText, not RenderLine: a line end would move the cursor away from the position being
      // checked.
      Renderer.RenderText(Line(c.input));
      for (const Cell& cell : c.cells) {
        // The cast keeps characters above 127 from comparing as negative where char is signed.
        EXPECT_EQ(CharAt(cell.column, cell.row), static_cast<uint8_t>(cell.character))
            << cell.column << "," << cell.row;
        EXPECT_EQ(AttrAt(cell.column, cell.row), cell.attribute) << cell.column << "," << cell.row;
      }
      EXPECT_EQ(CursorColumn(), c.column);
      EXPECT_EQ(CursorRow(), c.row);
      EXPECT_EQ(CurrentAttribute(), c.attribute);
      EXPECT_EQ(Renderer.boldOn, c.bold);
      EXPECT_EQ(Renderer.blinkOn, c.blink);
      EXPECT_EQ(pc::VideoMode(), c.videoMode);
    }
  });
}

TEST(AnsiRenderer, BelRingsAndWritesNothing) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InitConsole();
    StartCase(1, 1);
    Renderer.RenderText(Line("\aA"));
    EXPECT_EQ(CharAt(1, 1), 'A');
  });
  // The bell is counted by the host, so it is checked once the program has finished.
  EXPECT_EQ(host.bells, 1);
}

TEST(AnsiRenderer, FlagsAndSavedCursorCarryFromLineToLine) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InitConsole();
    StartCase(1, 1);
    Renderer.RenderLine(Line("\033[1m"));
    Renderer.RenderLine(Line("\033[34mA"));
    // The first line held only a sequence but still ended its row, so A is on row 2: blue 1 plus
    // bold 8.
    EXPECT_EQ(AttrAt(1, 2), 0x09);
    Renderer.RenderLine(Line("\033[5m"));
    Renderer.RenderLine(Line("\033[31mB"));
    // Blink 0x80, bold 8 and red 4; the bold set three lines earlier is still in force.
    EXPECT_EQ(AttrAt(1, 4), 0x8C);
    Renderer.RenderLine(Line("\033[0m"));
    Renderer.RenderLine(Line("\033[32mC"));
    // The reset cleared both flags, so green comes out as plain 2.
    EXPECT_EQ(AttrAt(1, 6), 0x02);
    // A cut-off sequence does nothing, and its rest on the next line is plain text.
    Renderer.RenderLine(Line("\033[1;31"));
    Renderer.RenderLine(Line("[1m"));
    EXPECT_EQ(CharAt(1, 7), ' ');
    EXPECT_EQ(CharAt(1, 8), '[');
    EXPECT_EQ(CharAt(3, 8), 'm');
    EXPECT_EQ(AttrAt(1, 8), 0x02);
    // A position saved on one line serves a restore on a later one.
    Renderer.RenderLine(Line("\033[5;20H\033[s"));
    // The line end moved the cursor to row 6; the restore brings it back to column 20 of row 5
    // before X is written.
    Renderer.RenderLine(Line("\033[uX"));
    EXPECT_EQ(CharAt(20, 5), 'X');
  });
}

TEST(AnsiRenderer, LineEndsAfterAFullRowAndAtTheBottom) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InitConsole();
    StartCase(1, 1);
    pc::CellAt(0, 1)[0] = '#';  // row 2 must keep this
    // Eighty characters wrap the cursor to row 2 by themselves, and the line end then takes it to
    // row 3, so row 2 is passed over unwritten.
    Renderer.RenderLine(Line(std::string(80, 'x')));
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(CursorColumn(), 1);
    EXPECT_EQ(CharAt(1, 2), '#');
    MoveTo(1, 25);
    // Ending a line on row 25 scrolls: the text just written moves to row 24 and the # from row 2
    // to row 1.
    Renderer.RenderLine(Line("bottom"));
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CharAt(1, 24), 'b');
    EXPECT_EQ(CharAt(1, 1), '#');  // everything went up a row
  });
}

}  // namespace

}  // namespace toolkit
