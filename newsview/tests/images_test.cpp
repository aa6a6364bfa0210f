/*
 * Checks the packed screens by unpacking them on a headless machine and comparing the 80 by 25
 * cells that result. Painted over sentinel cells, an image shows which cells it touches; painted
 * over the main screen, a face frame shows what it visibly changes. The screens are copied out as
 * plain arrays, so they can be compared after their machine is gone.
 */
#include "newsview/images.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "hosts/headless/headless_machine.h"
#include "toolkit/console.h"

namespace newsview {

using toolkit::PackedScreen;
using toolkit::ScreenBuffer;

namespace {

using Screen = std::array<uint8_t, 4000>;
// The pair is the mark, not either byte alone: an image may use one of them, and Painted still
// sees the cell as touched.
constexpr uint8_t Unpainted = 0x01;  // a glyph and an attribute no image uses together
constexpr uint8_t UnpaintedAttribute = 0x5A;

// A new machine for each call keeps one image's output from reaching the next; what lies beneath
// comes only from the second argument.
Screen Paint(const PackedScreen& image, const Screen& under) {
  hosts::HeadlessMachine machine;
  std::memcpy(ScreenBuffer(), under.data(), under.size());
  UnpackScreen(image);
  Screen s;
  std::memcpy(s.data(), ScreenBuffer(), s.size());
  return s;
}

Screen Sentinels() {
  Screen s;
  for (size_t i = 0; i < s.size(); i += 2) {
    s[i] = Unpainted;
    s[i + 1] = UnpaintedAttribute;
  }
  return s;
}

// Column and row are 1-based and a cell is two bytes, character first: column 36 of row 6 is at (5
// * 80 + 35) * 2 = 870.
bool Painted(const Screen& s, int column, int row) {
  size_t i = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
  return s[i] != Unpainted || s[i + 1] != UnpaintedAttribute;
}

bool IsBlank(uint8_t character) { return character == ' ' || character == 0 || character == 255; }

// Visibly different: a blank shows only its background.
bool Differs(const Screen& a, const Screen& b, int column, int row) {
  size_t i = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
  // The mask keeps the three background bits. Blanks with attributes 0x07 and 0x03 count as equal,
  // those with 0x07 and 0x17 as different.
  if (IsBlank(a[i]) && IsBlank(b[i])) return ((a[i + 1] ^ b[i + 1]) & 0x70) != 0;
  return a[i] != b[i] || a[i + 1] != b[i + 1];
}

bool InEyes(int column, int row) {
  return row == 11 && (column == 21 || column == 22 || column == 27 || column == 28);
}
bool InMouth(int column, int row) {
  return (row == 13 || row == 14) && column >= 22 && column <= 28;
}

TEST(Images, MainScreenPaintsRowsOneToTwentyFourWithABlankTextWindow) {
  Screen s = Paint(MainScreen, Sentinels());
  // Row 25 must keep its sentinels, so painting even one cell there fails.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(Painted(s, column, row), row <= 24) << column << "," << row;
  for (int row = 6; row <= 13; ++row)
    for (int column = 36; column <= 77; ++column) {
      size_t i = static_cast<size_t>(((row - 1) * 80 + column - 1) * 2);
      EXPECT_EQ(s[i], ' ');
      EXPECT_EQ(s[i + 1], 3);
    }
  // The window's surroundings belong to the artwork.
  for (int row = 5; row <= 14; ++row) {
    // The offsets are 0-based here: 34 is column 35 and 77 is column 78, the cells just outside
    // the window's columns 36 to 77.
    size_t left = static_cast<size_t>(((row - 1) * 80 + 34) * 2);
    size_t right = static_cast<size_t>(((row - 1) * 80 + 77) * 2);
    EXPECT_NE(s[left], ' ');
    EXPECT_NE(s[right], ' ');
  }
}

TEST(Images, FaceFramesRepaintOnlyTheFaceAndChangeOnlyEyesAndMouth) {
  struct Frame {
    const PackedScreen* image;
    int lastColumn;
    int lastRow;
    bool eyes;
    bool mouth;
  };
  const Frame frames[] = {{&FaceFrame1, 33, 15, false, false},
                          {&FaceFrame2, 34, 15, true, false},
                          {&FaceFrame3, 34, 15, false, true},
                          {&FaceFrame4, 33, 17, true, true}};
  Screen main = Paint(MainScreen, Sentinels());
  // Frames 2 and 3 serve as the references for changed eyes and a changed mouth. Frame 4 has to
  // match both, each in its own region.
  Screen eyesShut = Paint(FaceFrame2, main);
  Screen mouthOpen = Paint(FaceFrame3, main);
  for (const Frame& f : frames) {
    // Names the frame in a failure by its corner: 1733 is the one ending at row 17, column 33.
    SCOPED_TRACE(f.lastRow * 100 + f.lastColumn);
    Screen alone = Paint(*f.image, Sentinels());
    Screen over = Paint(*f.image, main);
    bool eyesChanged = false, mouthChanged = false;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        bool inside = column <= f.lastColumn && row <= f.lastRow;
        // A frame must touch every cell from the top left to its last column and row, and none
        // beyond, even where the picture stays the same.
        EXPECT_EQ(Painted(alone, column, row), inside) << column << "," << row;
        bool changed = Differs(over, main, column, row);
        if (InEyes(column, row)) {
          eyesChanged |= changed;
          if (f.eyes) {
            EXPECT_FALSE(Differs(over, eyesShut, column, row));
          }
        } else if (InMouth(column, row)) {
          mouthChanged |= changed;
          if (f.mouth) {
            EXPECT_FALSE(Differs(over, mouthOpen, column, row));
          }
        } else {
          EXPECT_FALSE(changed) << column << "," << row;
        }
      }
    // One visibly changed cell is enough to set a flag. For frame 1 both must stay false: it
    // repaints the face without a visible change.
    EXPECT_EQ(eyesChanged, f.eyes);
    EXPECT_EQ(mouthChanged, f.mouth);
  }
}

TEST(Images, EachStartsWhiteOnBlackAndEndsOnANewRow) {
  for (const PackedScreen* image :
       {&MainScreen, &FaceFrame1, &FaceFrame2, &FaceFrame3, &FaceFrame4}) {
    // An assertion that stops the test, because the checks below index the first two bytes and the
    // one at length - 1.
    ASSERT_GE(image->length, 3);
    EXPECT_EQ(image->length, image->bytes.size());
    EXPECT_EQ(image->bytes[0], 15);
    EXPECT_EQ(image->bytes[1], 16);
    EXPECT_EQ(image->bytes[image->length - 1], 24);
  }
}

}  // namespace

}  // namespace newsview
