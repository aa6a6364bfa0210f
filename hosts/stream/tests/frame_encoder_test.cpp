#include "hosts/stream/frame_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "testing/virtual_terminal.h"

namespace hosts {

using pc::Cp437Glyph;

namespace {

using testing::TextColour;
using testing::VirtualTerminal;

// A busy screen: every code, colour runs of a few cells.
TerminalFrame BusyFrame() {
  TerminalFrame frame;
  for (int i = 0; i < TerminalColumns * TerminalRows; ++i) {
    frame.cells[i] = {static_cast<uint8_t>(i % 256), TextColour((i / 3) % 16),
                      TextColour((i / 7) % 8)};
  }
  frame.cursorVisible = true;
  frame.cursorColumn = 10;
  frame.cursorRow = 5;
  frame.cursorStyle = 3;
  return frame;
}

bool ForegroundShows(uint8_t character) {
  return character != 0 && character != ' ' && character != 255;
}

// Every cell's glyph and the colours that show, of the rows in the frame's view at the terminal's
// top; blanks show no foreground and the full block no background.
void ExpectShows(const VirtualTerminal& vt, const TerminalFrame& frame, ColourDepth depth) {
  for (int row = 0; row < frame.rows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      const TerminalCell& cell = frame.cells[(frame.firstRow + row) * TerminalColumns + column];
      SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
      char32_t glyph = cell.character == 0 ? U' ' : Cp437Glyph(cell.character);
      ASSERT_EQ(vt.Glyph(column, row), glyph);
      bool foreground = ForegroundShows(cell.character);
      bool background = cell.character != 0xDB;
      if (depth == ColourDepth::TrueColour) {
        if (foreground) {
          ASSERT_EQ(vt.Foreground(column, row), cell.foreground);
        }
        if (background) {
          ASSERT_EQ(vt.Background(column, row), cell.background);
        }
      } else {
        auto index = [depth](Rgb c) {
          return depth == ColourDepth::Indexed256 ? Nearest256(c) : Nearest16(c);
        };
        if (foreground) {
          ASSERT_EQ(vt.ForegroundIndex(column, row), index(cell.foreground));
        }
        if (background) {
          ASSERT_EQ(vt.BackgroundIndex(column, row), index(cell.background));
        }
      }
    }
  }
  // A cursor out of the view is hidden.
  int cursorRow = frame.cursorRow - frame.firstRow;
  bool cursorVisible = frame.cursorVisible && cursorRow >= 0 && cursorRow < frame.rows;
  if (cursorVisible) {
    EXPECT_EQ(vt.CursorColumn(), frame.cursorColumn);
    EXPECT_EQ(vt.CursorRow(), cursorRow);
  }
  EXPECT_EQ(vt.CursorVisible(), cursorVisible);
}

TEST(FrameEncoder, FramesAndTheirChangesShowExactlyInEveryDepth) {
  for (ColourDepth depth :
       {ColourDepth::TrueColour, ColourDepth::Indexed256, ColourDepth::Ansi16}) {
    SCOPED_TRACE(static_cast<int>(depth));
    VirtualTerminal vt;
    FrameEncoder encoder(depth);
    TerminalFrame frame = BusyFrame();
    std::string bytes;
    encoder.Encode(frame, bytes);
    vt.Feed(bytes);
    ExpectShows(vt, frame, depth);
    // Scattered changes of every size exercise each way of moving between changed cells.
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
      int changes = 1 << (round % 10);
      for (int i = 0; i < changes; ++i) {
        TerminalCell& cell = frame.cells[random() % frame.cells.size()];
        cell = {static_cast<uint8_t>(random() % 256), TextColour(static_cast<int>(random() % 16)),
                TextColour(static_cast<int>(random() % 8))};
      }
      frame.cursorVisible = round % 3 != 0;
      frame.cursorColumn = static_cast<int>(random() % 80);
      frame.cursorRow = static_cast<int>(random() % 25);
      bytes.clear();
      encoder.Encode(frame, bytes);
      vt.Feed(bytes);
      ExpectShows(vt, frame, depth);
    }
  }
}

// Rows of a busy screen moved up by count within top..bottom, new rows coming in at the bottom.
void MoveUp(TerminalFrame& frame, int top, int bottom, int count, std::mt19937& random) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      TerminalCell& cell = frame.cells[row * TerminalColumns + column];
      if (row + count <= bottom) {
        cell = frame.cells[(row + count) * TerminalColumns + column];
      } else if (row % 2 == 0) {
        // Art rows: blanks on the common background, glyphs in runs of colour.
        bool blank = random() % 3 == 0;
        cell = {blank ? uint8_t{' '} : static_cast<uint8_t>(0xB0 + random() % 48),
                TextColour(static_cast<int>(random() % 16)),
                blank ? 0 : TextColour(column / 9 % 8)};
      } else {
        cell = {' ', TextColour(7), TextColour(row % 8)};  // a blank row in a colour of its own
      }
    }
  }
}

TEST(FrameEncoder, ScrolledScreensShowExactlyWithAndWithoutBackgroundErase) {
  struct Move {
    int top, bottom, count;
  };
  // Whole-screen scrolls of one row and more, bands under a fixed title and above a fixed status
  // line, and a scroll of all but one row.
  const Move moves[] = {{0, 24, 1}, {0, 24, 1},  {0, 24, 3}, {2, 24, 1},  {0, 23, 1}, {0, 23, 2},
                        {3, 20, 4}, {0, 24, 12}, {1, 23, 1}, {0, 24, 24}, {5, 6, 1},  {0, 24, 1}};
  for (bool backgroundErase : {false, true}) {
    for (ColourDepth depth :
         {ColourDepth::TrueColour, ColourDepth::Indexed256, ColourDepth::Ansi16}) {
      SCOPED_TRACE(testing::Message()
                   << "depth " << static_cast<int>(depth) << " erase " << backgroundErase);
      VirtualTerminal vt;
      FrameEncoder encoder(depth, backgroundErase);
      TerminalFrame frame = BusyFrame();
      std::string bytes;
      encoder.Encode(frame, bytes);
      vt.Feed(bytes);
      ExpectShows(vt, frame, depth);
      std::mt19937 random(11);
      for (const Move& move : moves) {
        SCOPED_TRACE(testing::Message()
                     << "rows " << move.top << "-" << move.bottom << " up " << move.count);
        MoveUp(frame, move.top, move.bottom, move.count, random);
        // Something else changes at the same time, above and inside the band.
        frame.cells[random() % frame.cells.size()] = {'x', TextColour(14), TextColour(1)};
        frame.cursorVisible = move.count % 2 == 1;
        frame.cursorRow = move.bottom;
        bytes.clear();
        encoder.Encode(frame, bytes);
        vt.Feed(bytes);
        ExpectShows(vt, frame, depth);
      }
    }
  }
}

// A terminal of 24 rows shows a view of the screen's 25 that moves by whole rows, up and down,
// while the screen changes; the terminal scrolls for the move and is sent the row that comes in.
TEST(FrameEncoder, AViewOfTwentyFourRowsShowsTheScreenButTheHiddenRow) {
  for (ColourDepth depth :
       {ColourDepth::TrueColour, ColourDepth::Indexed256, ColourDepth::Ansi16}) {
    for (bool backgroundErase : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "depth " << static_cast<int>(depth) << " erase " << backgroundErase);
      VirtualTerminal vt(24);
      FrameEncoder encoder(depth, backgroundErase);
      encoder.SetTerminalRows(24);
      TerminalFrame frame = BusyFrame();
      frame.rows = 24;
      std::string bytes;
      encoder.Encode(frame, bytes);
      vt.Feed(bytes);
      ExpectShows(vt, frame, depth);
      size_t whole = bytes.size();
      std::mt19937 random(5);
      // Moves alone, moves with other changes, the cursor on the row hidden and shown.
      const int tops[] = {1, 0, 1, 1, 0, 0, 1, 0};
      for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step << " top " << tops[step]);
        bool moves = frame.firstRow != tops[step];
        frame.firstRow = tops[step];
        if (step >= 3) {
          frame.cells[random() % frame.cells.size()] = {'x', TextColour(14), TextColour(1)};
        }
        frame.cursorRow = step % 2 == 0 ? 0 : 24;
        bytes.clear();
        encoder.Encode(frame, bytes);
        vt.Feed(bytes);
        ExpectShows(vt, frame, depth);
        if (moves && step < 3) {
          EXPECT_LT(bytes.size(), whole / 10) << testing::PrintToString(bytes);
        }
      }
    }
  }
}

TEST(FrameEncoder, AOneRowScrollSendsTheNewRowNotTheScreen) {
  for (bool backgroundErase : {false, true}) {
    FrameEncoder encoder(ColourDepth::TrueColour, backgroundErase);
    TerminalFrame frame = BusyFrame();
    frame.cursorVisible = false;
    std::string whole;
    encoder.Encode(frame, whole);
    std::mt19937 random(3);
    MoveUp(frame, 0, 24, 1, random);
    std::string scroll;
    encoder.Encode(frame, scroll);
    // The new row's cells, each with its own colours, are most of it.
    EXPECT_LT(scroll.size(), whole.size() / 10) << testing::PrintToString(scroll);
  }
}

TEST(FrameEncoder, AClearedScreenIsOneEraseWhereTheTerminalErasesInThePen) {
  VirtualTerminal vt;
  FrameEncoder encoder(ColourDepth::TrueColour, true);
  TerminalFrame frame = BusyFrame();
  std::string bytes;
  encoder.Encode(frame, bytes);
  vt.Feed(bytes);
  for (TerminalCell& cell : frame.cells) cell = {' ', TextColour(7), TextColour(1)};
  frame.cells[100] = {'A', TextColour(15), TextColour(1)};
  bytes.clear();
  encoder.Encode(frame, bytes);
  vt.Feed(bytes);
  ExpectShows(vt, frame, ColourDepth::TrueColour);
  EXPECT_LT(bytes.size(), 80u) << testing::PrintToString(bytes);
}

TEST(FrameEncoder, SendsNothingForAnUnchangedFrame) {
  FrameEncoder encoder(ColourDepth::TrueColour);
  TerminalFrame frame = BusyFrame();
  std::string bytes;
  encoder.Encode(frame, bytes);
  std::string again;
  encoder.Encode(frame, again);
  EXPECT_EQ(again, "");
}

TEST(FrameEncoder, ATypedLetterIsCheap) {
  FrameEncoder encoder(ColourDepth::TrueColour);
  TerminalFrame frame = BusyFrame();
  std::string bytes;
  encoder.Encode(frame, bytes);
  // A letter in new colours at the cursor, which moves on by one.
  frame.cells[5 * TerminalColumns + 10] = {'x', TextColour(14), TextColour(1)};
  frame.cursorColumn = 11;
  bytes.clear();
  encoder.Encode(frame, bytes);
  EXPECT_LT(bytes.size(), 64u) << testing::PrintToString(bytes);
  EXPECT_EQ(bytes.substr(0, 8), "\x1b[?2026h");
  EXPECT_EQ(bytes.substr(bytes.size() - 8), "\x1b[?2026l");
}

TEST(FrameEncoder, NoCellByteReachesTheTerminalAsAControlCode) {
  FrameEncoder encoder(ColourDepth::TrueColour);
  TerminalFrame frame;
  for (int i = 0; i < 256; ++i) frame.cells[i] = {static_cast<uint8_t>(i), TextColour(7), 0};
  std::string bytes;
  encoder.Encode(frame, bytes);
  // Only escape sequences, and the line feeds and carriage returns of cursor moves.
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b == 0x1B || b == '\n' || b == '\r') continue;
    EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << int(b) << " at " << i;
  }
}

// Follows the pen through the SGR sequences as a terminal does, with the terminal's own default
// colours as -1, and fails at a drawn cell whose colour is that default: the PC's colours must
// never depend on what the terminal takes for default. A space shows no foreground, a full block
// (CP437 or UTF-8) no background.
void ExpectEveryColourByNumber(std::string_view bytes) {
  int foreground = -1;
  int background = -1;
  for (size_t i = 0; i < bytes.size();) {
    char c = bytes[i];
    if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      i = bytes.find("\x1b\\", i) + 2;
      continue;
    }
    if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] != '[') {
      i += 2;  // an escape of two bytes, as the reverse index of a scroll down
      continue;
    }
    if (c == '\x1b') {
      size_t end = bytes.find_first_of("@ABCDEFGHJKLMPSTXZ`fhlmnqr", i + 2);
      std::string_view parameters = bytes.substr(i + 2, end - i - 2);
      if (bytes[end] == 'm') {
        std::vector<int> numbers{0};
        for (char p : parameters) {
          if (p == ';') {
            numbers.push_back(0);
          } else {
            numbers.back() = numbers.back() * 10 + (p - '0');
          }
        }
        for (int n : numbers) {
          if (n == 0) foreground = background = -1;
          if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) foreground = n;
          if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) background = n;
        }
      }
      i = end + 1;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    bool fullBlock = c == '\xdb' || bytes.substr(i, 3) == "\u2588";
    if (c != ' ') {
      ASSERT_NE(foreground, -1) << "a default foreground at byte " << i;
    }
    if (!fullBlock) {
      ASSERT_NE(background, -1) << "a default background at byte " << i;
    }
    i += bytes.substr(i, 3) == "\u2588" ? 3 : 1;
  }
}

// Light grey on black, white, and every other pair of the 16 colours, in frames that change, in
// each form that takes colour numbers.
TEST(FrameEncoder, EveryColourGoesByItsNumber) {
  const FrameForm forms[] = {{ColourDepth::Ansi16, true, true},
                             {ColourDepth::Ansi16, true, false},
                             {ColourDepth::Ansi16, false, false}};
  for (const FrameForm& form : forms) {
    SCOPED_TRACE(testing::Message() << "BBS " << form.ansiBbs << " bce " << form.backgroundErase);
    FrameEncoder encoder(form);
    TerminalFrame frame;
    frame.colourNumbers = true;
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < TerminalColumns * TerminalRows; ++i) {
        int pair = (i / 3 + round * 51) % 256;
        constexpr uint8_t Glyphs[] = {'A', ' ', 0xDB, 0xB1};
        frame.cells[i] = {Glyphs[(i + round) % 4], static_cast<Rgb>(pair % 16),
                          static_cast<Rgb>(pair / 16)};
      }
      // Rows of light grey on black, and of white on black, as a program's text is.
      for (int i = 0; i < 2 * TerminalColumns; ++i) {
        frame.cells[(10 + round) * TerminalColumns + i] = {'g', static_cast<Rgb>(i < 80 ? 7 : 15),
                                                           0};
      }
      std::string bytes;
      encoder.Encode(frame, bytes);
      ExpectEveryColourByNumber(bytes);
    }
  }
}

// On a terminal that shows a changed palette entry only in cells drawn after the change, the
// cells that show a forgotten entry are drawn again, in its new colour (blanks show no
// foreground and full blocks no background); the others are not, but for the few cells that the
// encoder rewrites as they are rather than move the cursor over them.
TEST(FrameEncoder, CellsOfForgottenEntriesAreDrawnAgain) {
  VirtualTerminal vt;
  vt.KeepDrawnColours();
  FrameEncoder encoder(ColourDepth::Ansi16);
  TerminalFrame frame;
  frame.colourNumbers = true;
  constexpr uint8_t Glyphs[] = {'A', ' ', 0xDB, 0xB1, 'q'};
  for (int i = 0; i < TerminalColumns * TerminalRows; ++i) {
    frame.cells[i] = {Glyphs[i % 5], static_cast<Rgb>(i / 3 % 16), static_cast<Rgb>(i / 7 % 8)};
  }
  std::string bytes;
  encoder.Encode(frame, bytes);
  vt.Feed(bytes);
  const Rgb was5 = vt.PaletteEntry(5);
  vt.Feed("\x1b]4;4;rgb:12/34/56\x1b\\\x1b]4;5;rgb:65/43/21\x1b\\");
  encoder.ForgetEntries(1 << 4);
  bytes.clear();
  encoder.Encode(frame, bytes);
  vt.Feed(bytes);
  int redrawn = 0, others = 0, othersRedrawn = 0;
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
      const TerminalCell& cell = frame.cells[row * TerminalColumns + column];
      bool foreground = ForegroundShows(cell.character);
      bool background = cell.character != 0xDB;
      if ((foreground && cell.foreground == 4) || (background && cell.background == 4)) {
        ++redrawn;
        if (foreground) {
          ASSERT_EQ(vt.ShownForeground(column, row), vt.PaletteEntry(cell.foreground));
        }
        if (background) {
          ASSERT_EQ(vt.ShownBackground(column, row), vt.PaletteEntry(cell.background));
        }
      } else if (foreground && cell.foreground == 5) {
        ++others;
        othersRedrawn += vt.ShownForeground(column, row) != was5;
      }
    }
  }
  EXPECT_GT(redrawn, 100);
  EXPECT_GT(others, 50);
  EXPECT_LT(othersRedrawn * 10, others);
  // Nothing else was forgotten.
  bytes.clear();
  encoder.ForgetEntries(0);
  encoder.Encode(frame, bytes);
  EXPECT_EQ(bytes, "");
}

// RGB cells show no palette entry: there is nothing to draw again.
TEST(FrameEncoder, ForgettingEntriesLeavesRgbFramesAlone) {
  FrameEncoder encoder(ColourDepth::TrueColour);
  TerminalFrame frame = BusyFrame();
  std::string bytes;
  encoder.Encode(frame, bytes);
  bytes.clear();
  encoder.ForgetEntries(0xFFFF);
  encoder.Encode(frame, bytes);
  EXPECT_EQ(bytes, "");
}

TEST(FrameEncoder, InvalidateRepaintsEverything) {
  VirtualTerminal vt;
  FrameEncoder encoder(ColourDepth::TrueColour);
  TerminalFrame frame = BusyFrame();
  std::string bytes;
  encoder.Encode(frame, bytes);
  vt.Feed(bytes);
  vt.Feed("\x1b[H\x1b[2Jgarbage\x1b[?25h");
  encoder.Invalidate();
  bytes.clear();
  encoder.Encode(frame, bytes);
  vt.Feed(bytes);
  ExpectShows(vt, frame, ColourDepth::TrueColour);
}

}  // namespace
}  // namespace hosts
