/*
 * Checks the text screen's picture dot by dot: glyph shapes, colours, blinking, the cursor and
 * 40-column modes. Most tests set up a fresh machine through the services, video memory and ports,
 * render one chosen frame and compare single dots with colours worked out by hand. Cells are 9
 * dots wide and 16 lines high in 80 columns, so the cell at (column, row) begins at dot (column *
 * 9, row * 16). The last test compares captured screens instead, without rendering.
 */
#include "hosts/picture/vga_picture.h"

#include <gtest/gtest.h>

#include "hosts/picture/vga_font.h"
#include "hosts/headless/headless_machine.h"

namespace hosts {

using pc::CaptureScreen;
using pc::CellAt;
using pc::CursorScanLines;
using pc::DacDataPort;
using pc::DacWriteIndexPort;
using pc::EightBit;
using pc::HiddenCursor;
using pc::NoFrame;
using pc::PortOut;
using pc::ScanLines;
using pc::SetCursorPosition;
using pc::SetCursorShape;
using pc::SetVideoMode;
using pc::UnderlineCursor;

namespace {

// Takes the DAC's six-bit levels, 0 to 63, and packs them as 0xRRGGBB, the form in which the
// picture's dots are compared.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(EightBit(r)) << 16 | static_cast<uint32_t>(EightBit(g)) << 8 |
         EightBit(b);
}
constexpr uint32_t Blue = Rgb(0, 0, 42);
constexpr uint32_t Yellow = Rgb(63, 63, 21);
constexpr uint32_t LightGrey = Rgb(42, 42, 42);
constexpr uint32_t Black = 0;

// Runs steps on a fresh machine and renders its screen as frame shows it.
Picture RenderAfter(const std::function<void()>& steps, int64_t frame = 0) {
  // The frame number is passed to the capture directly, so a blink phase is chosen without any
  // virtual time passing. Rendering happens within the run, while the machine still holds what the
  // steps wrote.
  HeadlessMachine host;
  Picture picture;
  host.RunSteps([&] {
    steps();
    RenderScreen(CaptureScreen(frame), picture);
  });
  return picture;
}

// The attribute's low four bits choose the foreground and bits 4 to 6 the background; bit 7 makes
// the character blink. 0x1E is yellow on blue, and 0x9E the same with blinking.
void Put(int column, int row, uint8_t character, uint8_t attribute) {
  uint8_t* cell = CellAt(column, row);
  cell[0] = character;
  cell[1] = attribute;
}

TEST(VgaPicture, NinthDotRepeatsTheEighthOnlyForTheLineDrawingCodes) {
  // Every code once, in white on black: cell (code % 80, code / 80).
  Picture picture = RenderAfter([] {
    // The cursor starts in cell (0, 0) and would paint over lines of code 0's cell.
    SetCursorShape(HiddenCursor);
    for (int code = 0; code < 256; ++code)
      Put(code % 80, code / 80, static_cast<uint8_t>(code), 0x0F);
  });
  for (int code = 0; code < 256; ++code) {
    // Code 0xC4 is 196: column 36, row 2, so its cell begins at dot (324, 32).
    int x = code % 80 * 9;
    int y = code / 80 * 16;
    bool repeats = code >= 0xC0 && code <= 0xDF;
    for (int line = 0; line < 16; ++line) {
      uint32_t eighth = picture.At(x + 7, y + line);
      uint32_t ninth = picture.At(x + 8, y + line);
      EXPECT_EQ(ninth, repeats ? eighth : Black) << "code " << code << " line " << line;
    }
  }
  // The joints the repetition exists for: a horizontal line and the full block meet their right
  // neighbours without a gap.
  int lineRow = 0;
  while (lineRow < 15 && VgaFont[0xC4][lineRow] != 0xFF) ++lineRow;
  // lineRow is the first row of the glyph with all eight dots set, and + 8 is the cell's ninth
  // dot.
  EXPECT_NE(picture.At(0xC4 % 80 * 9 + 8, 0xC4 / 80 * 16 + lineRow), Black);
  for (int line = 0; line < 16; ++line) {
    EXPECT_NE(picture.At(0xDB % 80 * 9 + 8, 0xDB / 80 * 16 + line), Black);
  }
}

TEST(VgaPicture, FontHasTheVgaShapes) {
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(VgaFont[0xDB][line], 0xFF) << "full block, line " << line;
    EXPECT_EQ(VgaFont[0x20][line], 0) << "blank, line " << line;
    EXPECT_EQ(VgaFont[0][line], 0) << "code 0, line " << line;
    // The half blocks split the cell between them, each line whole.
    EXPECT_EQ(VgaFont[0xDC][line] ^ VgaFont[0xDF][line], 0xFF) << "half blocks, line " << line;
    // The XOR above would also pass if the two glyphs shared out the dots within a line; this
    // rules that out.
    EXPECT_TRUE(VgaFont[0xDC][line] == 0 || VgaFont[0xDC][line] == 0xFF) << "line " << line;
  }
  // Glyphs the terminal could not show as control codes still have their own shapes.
  for (int code : {1, 3, 27, 127, int{'A'}}) {
    int dots = 0;
    for (int line = 0; line < 16; ++line) dots += __builtin_popcount(VgaFont[code][line]);
    EXPECT_GT(dots, 10) << "code " << code;
  }
}

TEST(VgaPicture, ColoursGoThroughTheAttributeControllerAndTheDac) {
  Picture before = RenderAfter([] { Put(0, 0, 0xDC, 0x1E); });
  EXPECT_EQ(before.At(4, 2), Blue);
  EXPECT_EQ(before.At(4, 12), Yellow);
  // Brown is DAC entry 20, not 6; and a DAC write recolours every cell that reads the entry.
  Picture after = RenderAfter([] {
    Put(0, 0, 0xDC, 0x16);
    PortOut(DacWriteIndexPort, 1);
    for (int component : {63, 0, 0}) PortOut(DacDataPort, static_cast<uint8_t>(component));
  });
  EXPECT_EQ(after.At(4, 2), Rgb(63, 0, 0));
  EXPECT_EQ(after.At(4, 12), Rgb(42, 21, 0));
}

TEST(VgaPicture, BlinkingCharactersHideForSixteenFramesOfThirtyTwo) {
  struct Case {
    int64_t frame;
    bool visible;
  };
  // The frames sit on both sides of each switch: the character goes at 16 and is back at 32.
  for (Case c :
       std::initializer_list<Case>{{0, true}, {15, true}, {16, false}, {31, false}, {32, true}}) {
    Picture picture = RenderAfter(
        [] {
          SetCursorShape(HiddenCursor);
          Put(0, 0, 0xDB, 0x9E);
          Put(1, 0, 0xDB, 0x1E);
        },
        c.frame);
    // A hidden full block leaves its background, blue. Dot 4 is in the first cell and dot 13 in
    // the second, which spans dots 9 to 17.
    EXPECT_EQ(picture.At(4, 8), c.visible ? Yellow : Blue) << "frame " << c.frame;
    EXPECT_EQ(picture.At(13, 8), Yellow) << "the cell without blink, frame " << c.frame;
  }
}

TEST(VgaPicture, CursorShapeBecomesScanLinesOfTheSixteenLineCell) {
  struct Case {
    uint16_t shape;
    int first, last;
  };
  for (Case c : std::initializer_list<Case>{{0x0607, 13, 14},
                                            {0x0007, 0, 14},
                                            {0x0307, 7, 14},
                                            {0x0D0E, 13, 14},
                                            {0x000F, 0, 15},
                                            {0x001F, 0, 15}}) {
    ScanLines lines = CursorScanLines(c.shape);
    EXPECT_EQ(lines.first, c.first) << std::hex << c.shape;
    EXPECT_EQ(lines.last, c.last) << std::hex << c.shape;
  }
  // With last below first, no line passes RenderCell's range test, so no cursor is drawn.
  EXPECT_LT(CursorScanLines(0x0E0D).last, CursorScanLines(0x0E0D).first) << "start after end";
}

TEST(VgaPicture, CursorShowsEightFramesOfSixteenInTheCellsForeground) {
  for (int64_t frame : {0, 7, 8, 15, 16}) {
    // The cursor's period is 16 frames, half that of blinking characters.
    bool on = frame % 16 < 8;
    Picture picture = RenderAfter(
        [] {
          Put(5, 3, ' ', 0x1E);
          SetCursorPosition(5, 3);
        },
        frame);
    // The cell holds a blank, so any yellow dot comes from the cursor. It must fill all nine dots
    // of its lines, the ninth included.
    for (int line = 0; line < 16; ++line) {
      bool cursorLine = on && (line == 13 || line == 14);
      for (int dot = 0; dot < 9; ++dot) {
        ASSERT_EQ(picture.At(5 * 9 + dot, 3 * 16 + line), cursorLine ? Yellow : Blue)
            << "frame " << frame << " line " << line << " dot " << dot;
      }
    }
  }
  Picture hidden = RenderAfter([] {
    Put(0, 0, ' ', 0x07);
    SetCursorShape(HiddenCursor);
  });
  EXPECT_EQ(hidden.At(4, 14), Black);
  Picture shown = RenderAfter([] { Put(0, 0, ' ', 0x07); });
  EXPECT_EQ(shown.At(4, 14), LightGrey);
}

TEST(VgaPicture, FortyColumnModesDoubleEachDot) {
  Picture wide = RenderAfter([] {
    SetVideoMode(1);
    SetCursorShape(HiddenCursor);
    Put(39, 24, 'K', 0x0F);
  });
  Picture narrow = RenderAfter([] {
    SetCursorShape(HiddenCursor);
    Put(79, 24, 'K', 0x0F);
  });
  for (int line = 0; line < 16; ++line) {
    for (int dot = 0; dot < 9; ++dot) {
      uint32_t expected = narrow.At(711 + dot, 384 + line);
      ASSERT_EQ(wide.At(702 + dot * 2, 384 + line), expected) << line << "," << dot;
      ASSERT_EQ(wide.At(703 + dot * 2, 384 + line), expected) << line << "," << dot;
    }
  }
}

TEST(VgaPicture, ShownScreensDifferExactlyWhenThePictureWould) {
  HeadlessMachine host;
  host.RunSteps([] {
    Put(0, 0, 'A', 0x07);
    SetCursorShape(HiddenCursor);
    EXPECT_EQ(CaptureScreen(0).NextChange(), NoFrame);
    // Frame 40 falls in the cursor's dark half (40 % 16 = 8), so the two are equal only because
    // the cursor is hidden.
    EXPECT_TRUE(CaptureScreen(0) == CaptureScreen(40)) << "nothing blinks";
    Put(0, 0, 'A', 0x87);
    EXPECT_EQ(CaptureScreen(0).NextChange(), 16);
    EXPECT_FALSE(CaptureScreen(0) == CaptureScreen(16));
    // Frame 32 is a whole blink period after frame 0, so the character shows in both.
    EXPECT_TRUE(CaptureScreen(0) == CaptureScreen(32));
    SetCursorShape(UnderlineCursor);
    // Taking the blink bit away again leaves the cursor as the only thing that changes, hence 8
    // and not 16.
    Put(0, 0, 'A', 0x07);
    EXPECT_EQ(CaptureScreen(0).NextChange(), 8) << "the cursor blinks";
    EXPECT_FALSE(CaptureScreen(0) == CaptureScreen(8));
  });
}

}  // namespace
}  // namespace hosts
