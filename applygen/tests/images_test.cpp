/*
 * Checks the three packed screens, title, question and end, without running the program. One test
 * walks the packed codes themselves; the others unpack an image over a screen of marker cells and
 * look at the result by column and row, both counted from 1. The markers separate a cell the image
 * leaves alone from one it paints as a blank, which matters because an untouched cell keeps
 * whatever was on the screen before. Texts that come from the build settings are compared with
 * those settings, not with fixed words.
 */
#include "applygen/images.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "applygen/art/art_settings.h"
#include "applygen/tests/screen_test_support.h"

namespace applygen {

using toolkit::PackedScreen;
using toolkit::UnpackScreen;

namespace {

using screen_test::AttrAt;
using screen_test::Cells;
using screen_test::Centred;
using screen_test::CharAt;
using screen_test::TextAt;

// An image that painted this very character in the attribute below would look untouched there, so
// the pair has to be one the art does not use.
constexpr uint8_t Sentinel = 0xFE;
constexpr uint8_t SentinelAttribute = 0x5A;

// The image decoded with its own length over a screen full of a sentinel cell, so that every
// cell it does not paint can be told apart.
Cells Painted(const PackedScreen& image) {
  Cells cells;
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = Sentinel;
    cells[i + 1] = SentinelAttribute;
  }
  UnpackScreen(image.bytes, cells.data(), image.length);
  return cells;
}

bool IsPainted(const Cells& cells, int column, int row) {
  // One differing byte is enough: a cell that keeps the character but changes colour counts as
  // painted.
  return CharAt(cells, column, row) != Sentinel || AttrAt(cells, column, row) != SentinelAttribute;
}

// Blank on black: a space whose background is 0 and that does not blink.
void ExpectBlankOnBlack(const Cells& cells, int row, int first, int last) {
  for (int column = first; column <= last; ++column) {
    SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
    EXPECT_EQ(CharAt(cells, column, row), ' ');
    // The high four bits hold the background and the blink bit. The foreground is left free, since
    // a space does not show it.
    EXPECT_EQ(AttrAt(cells, column, row) & 0xF0, 0);
  }
}

struct ImageCase {
  const char* name;
  const PackedScreen* image;
  // Rows missing from this set must stay wholly untouched, so a gap in the art has to be left out
  // here.
  std::set<int> paintedRows;
};

std::vector<ImageCase> Images() {
  std::set<int> title, question, end;
  for (int row = 2; row <= 20; ++row) title.insert(row);
  title.insert({22, 24});
  for (int row = 2; row <= 23; ++row) question.insert(row);
  for (int row = 2; row <= 25; ++row)
    if (row != 21) end.insert(row);
  return {{"title", &TitleImage, title},
          {"question", &QuestionImage, question},
          {"end", &EndImage, end}};
}

TEST(Images, StartWhiteOnBlackAndEndExactlyAtTheEndOfTheirData) {
  for (const ImageCase& c : Images()) {
    SCOPED_TRACE(c.name);
    const PackedScreen& image = *c.image;
    ASSERT_EQ(image.length, image.bytes.size());
    // Keeps the two reads below inside the data and leaves room for a closing code.
    ASSERT_GE(image.length, 3);
    EXPECT_EQ(image.bytes[0], 15);
    EXPECT_EQ(image.bytes[1], 16);
    // Walk the codes: the last one must end on the last byte and be a new-row code.
    size_t at = 0, last = 0;
    // Code 25 is followed by one byte and code 26 by two; the others stand alone. The bytes 15,
    // 16, 25, 4, 24 are thus visited at 0, 1, 2 and 4, and the walk ends at 5. Stepping over the
    // operands keeps a count of 24 from passing for a new-row code.
    while (at < image.length) {
      last = at;
      at += image.bytes[at] == 25 ? 2 : image.bytes[at] == 26 ? 3 : 1;
    }
    // A last code whose operands are cut off would carry the walk past the length and fail here.
    EXPECT_EQ(at, image.length);
    EXPECT_EQ(image.bytes[last], 24);
  }
}

TEST(Images, PaintExactlyTheirRows) {
  for (const ImageCase& c : Images()) {
    SCOPED_TRACE(c.name);
    Cells cells = Painted(*c.image);
    for (int row = 1; row <= 25; ++row) {
      int painted = 0;
      for (int column = 1; column <= 80; ++column) painted += IsPainted(cells, column, row);
      if (c.paintedRows.count(row)) {
        EXPECT_GT(painted, 0) << "row " << row << " is not painted";
      } else {
        EXPECT_EQ(painted, 0) << "row " << row << " is painted";
      }
    }
  }
}

TEST(Images, TitleShowsApplyAsAAndTheCaptionsInTheirColours) {
  Cells cells = Painted(TitleImage);
  EXPECT_EQ(TextAt(cells, 20, 37, 46), "APPLY AS A");
  for (int column = 37; column <= 46; ++column)
    if (CharAt(cells, column, 20) != ' ') {
      EXPECT_EQ(AttrAt(cells, column, 20), 15) << column;
    }

  struct Caption {
    const char* text;
    int first;
    int row;
  };
  const Caption captions[] = {{"KuV ANSi  ARTiST", 2, 22}, {"KuV CODER", 27, 22},
                              {"KuV VGA/RiP", 43, 22},     {"KuV COMPOSER", 59, 22},
                              {"KuV DiSTRO SiTE", 14, 24}, {"KuV COURiER", 36, 24},
                              {"KuV SKETCH", 52, 24}};
  // Indexed by row, and holds the first column not yet checked there. The 16 letters and spaces
  // from column 2 of row 22 move it to 18, so columns 18 to 26 must be blank before the next
  // caption at 27. Captions sharing a row must therefore be listed from left to right.
  int blankFrom[26] = {};
  for (int& column : blankFrom) column = 1;
  for (const Caption& caption : captions) {
    SCOPED_TRACE(caption.text);
    std::string text = caption.text;
    int n = static_cast<int>(text.size());
    // Blanks on black from the previous caption (or column 1) up to this one.
    ExpectBlankOnBlack(cells, caption.row, blankFrom[caption.row], caption.first - 1);
    blankFrom[caption.row] = caption.first + n;
    EXPECT_EQ(TextAt(cells, caption.row, caption.first, caption.first + n - 1), text);
    for (int i = 0; i < n; ++i) {
      uint8_t attribute = AttrAt(cells, caption.first + i, caption.row);
      EXPECT_EQ(attribute & 0xF0, 0) << "letter " << i + 1;
      if (text[i] == ' ') continue;
      // The colours run inwards from both ends: in "KuV CODER" the K and R are red, the u and E
      // light grey, and the letters between them white.
      int expected = i == 0 || i == n - 1 ? 4 : i == 1 || i == n - 2 ? 7 : 15;
      EXPECT_EQ(attribute & 0x0F, expected) << "letter " << i + 1;
    }
  }
}

TEST(Images, QuestionLeavesItsTextAreasBlankOnBlack) {
  Cells cells = Painted(QuestionImage);
  // Row 5 is two columns shorter than the rows below it, because the art fills columns 36 and 37
  // there.
  ExpectBlankOnBlack(cells, 5, 10, 35);
  for (int row = 6; row <= 15; ++row) ExpectBlankOnBlack(cells, row, 10, 37);
  for (int row = 6; row <= 12; ++row) ExpectBlankOnBlack(cells, row, 45, 71);
  EXPECT_TRUE(IsPainted(cells, 36, 5));
  EXPECT_TRUE(IsPainted(cells, 37, 5));
  std::string row2 = TextAt(cells, 2, 1, 80);
  size_t boys = row2.find("KuV BOYS");
  size_t dido = row2.find("VuriDido");
  ASSERT_NE(boys, std::string::npos);
  ASSERT_NE(dido, std::string::npos);
  // The index counts from 0, so adding the 8 letters gives the column of the last one.
  EXPECT_LE(boys + 8, 37u) << "over the left panel";
  EXPECT_GE(dido, 42u) << "over the right panel";
}

TEST(Images, EndShowsWhereToSendTheApplication) {
  Cells cells = Painted(EndImage);
  ExpectBlankOnBlack(cells, 22, 1, 31);
  EXPECT_EQ(CharAt(cells, 32, 22), 250);
  // Columns 33 to 46 are 14 wide, the width given for centring; the checks on rows 24 and 25 pair
  // 43 and 34 with their columns likewise.
  EXPECT_EQ(TextAt(cells, 22, 33, 46), Centred(GroupName, 14));
  EXPECT_EQ(CharAt(cells, 47, 22), 250);
  EXPECT_FALSE(IsPainted(cells, 48, 22));

  EXPECT_EQ(TextAt(cells, 23, 6, 74),
            "Send in the .kuv file you have just created, with your 2 best work to");
  ExpectBlankOnBlack(cells, 23, 1, 5);

  EXPECT_EQ(TextAt(cells, 24, 20, 62), Centred(BoardLine, 43));
  for (int column = 20; column <= 62; ++column)
    if (CharAt(cells, column, 24) != ' ') {
      EXPECT_EQ(AttrAt(cells, column, 24), 15) << column;
    }

  ExpectBlankOnBlack(cells, 25, 1, 22);
  EXPECT_EQ(TextAt(cells, 25, 23, 56), Centred(GuestLogin, 34));
  EXPECT_FALSE(IsPainted(cells, 57, 25));
}

TEST(Images, LogoTaglinesComeFromTheBuildSettings) {
  Cells title = Painted(TitleImage);
  Cells end = Painted(EndImage);
  // The tag may stand anywhere in its row, so a longer or shorter one need not keep its column.
  EXPECT_NE(TextAt(title, 17, 1, 80).find(TitleTag), std::string::npos);
  EXPECT_NE(TextAt(end, 19, 1, 80).find(EndTag), std::string::npos);
}

}  // namespace

}  // namespace applygen
