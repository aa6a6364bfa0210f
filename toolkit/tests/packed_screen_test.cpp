/*
 * Decodes small hand-made byte streams with UnpackScreen into an 80x25 screen and checks the
 * cells. A Screen starts full of a marker, so a test can tell a cell the decoder skipped from one
 * it painted black or blank. The table test checks chosen cells and the number of cells changed;
 * the other two check how a long row overlaps the next and that no state survives a call.
 */
#include "toolkit/packed_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace toolkit {

namespace {

// A screen of 80x25 cells filled with a marker so that untouched cells show.
struct Screen {
  std::array<uint8_t, 4000> bytes;
  Screen() {
    for (int i = 0; i < 2000; ++i) {
      bytes[i * 2] = '.';
      bytes[i * 2 + 1] = 0x77;
    }
  }
  uint8_t Char(int cell) const { return bytes[cell * 2]; }
  uint8_t Attr(int cell) const { return bytes[cell * 2 + 1]; }
  // A cell painted with exactly the marker, '.' on 0x77, would count as untouched, so the data
  // must not paint it.
  int Touched() const {
    int n = 0;
    for (int i = 0; i < 2000; ++i) n += !(Char(i) == '.' && Attr(i) == 0x77);
    return n;
  }
};

struct Painted {
  int cell;
  uint8_t character;
  uint8_t attribute;
};

struct Case {
  const char* name;
  std::vector<uint8_t> data;
  int length;                     // -1: the whole data
  std::vector<Painted> expected;  // cells to check
  int touched;                    // cells changed in all
};

Screen Decode(const Case& c) {
  Screen s;
  auto length = static_cast<uint16_t>(c.length < 0 ? c.data.size() : c.length);
  UnpackScreen(c.data, s.bytes.data(), length);
  return s;
}

TEST(UnpackScreen, DecodesEachCodeAsTheFormatSays) {
  // The count byte of a run is one less than the run: 25, 255 gives 256 blanks. A run whose code
  // falls within the length still reads its count and character, so 26, 2, 'z' at length 1 paints
  // three cells. In the last case 24 row codes reach cell 24 * 80 = 1920, where a run of 100 fills
  // the 80 cells left and loses 20.
  const Case cases[] = {
      {"length 0 leaves the screen alone", {15, 16, 65}, 0, {}, 0},
      {"colours then a literal", {15, 16, 65}, -1, {{0, 'A', 0x0F}}, 1},
      {"a literal before any colour is black on black", {66}, -1, {{0, 'B', 0x00}}, 1},
      {"one blank", {14, 25, 0}, -1, {{0, ' ', 0x0E}, {1, '.', 0x77}}, 1},
      {"256 blanks: three rows and 16 cells",
       {25, 255},
       -1,
       {{255, ' ', 0}, {256, '.', 0x77}},
       256},
      {"a run's character is never a code",
       {7, 26, 4, 24},
       -1,
       {{0, 24, 7}, {4, 24, 7}, {5, '.', 0x77}},
       5},
      {"two new rows leave a row untouched",
       {'a', 24, 24, 'c'},
       -1,
       {{0, 'a', 0}, {80, '.', 0x77}, {160, 'c', 0}},
       2},
      {"a background code keeps blink", {27, 17, 65}, -1, {{0, 'A', 0x90}}, 1},
      {"codes 28 to 31 do nothing but count",
       {28, 29, 30, 31, 'x', 'y'},
       5,
       {{0, 'x', 0}, {1, '.', 0x77}},
       1},
      {"a run cut by the length is carried out whole",
       {26, 2, 'z', 'q'},
       1,
       {{2, 'z', 0}, {3, '.', 0x77}},
       3},
      {"a run past the data block draws nothing",
       {'a', 26, 2},
       -1,
       {{0, 'a', 0}, {1, '.', 0x77}},
       1},
      {"cells past the last cell are dropped",
       {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,  24,
        24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 26, 99, 'w', 'e'},
       -1,
       {{1920, 'w', 0}, {1999, 'w', 0}},
       80},
  };
  for (const Case& c : cases) {
    Screen s = Decode(c);
    for (const Painted& p : c.expected) {
      EXPECT_EQ(s.Char(p.cell), p.character) << c.name << " cell " << p.cell;
      EXPECT_EQ(s.Attr(p.cell), p.attribute) << c.name << " cell " << p.cell;
    }
    EXPECT_EQ(s.Touched(), c.touched) << c.name;
  }
}

TEST(UnpackScreen, ALongRowGoesOnBelowAndTheNextRowStartsWhereItsOwnRowBegins) {
  // Code 26 with 84 paints cells 0 to 84. Code 24 then goes to cell 80, the row after the one the
  // long row began on, not to cell 160.
  std::vector<uint8_t> data = {12, 26, 84, 'L', 24, 10, 'n', 'e', 'w'};  // 85 cells, then a row
  Screen s;
  UnpackScreen(data, s.bytes.data(), static_cast<uint16_t>(data.size()));
  EXPECT_EQ(s.Char(84), 'L');  // column 5 of row 2, from the long row
  EXPECT_EQ(s.Char(80), 'n');  // the next row overwrote columns 1-3 of row 2
  EXPECT_EQ(s.Attr(80), 0x0A);
  EXPECT_EQ(s.Char(83), 'L');
  EXPECT_EQ(s.Char(85), '.');
}

TEST(UnpackScreen, DecodingTwiceGivesTheSameScreen) {
  std::vector<uint8_t> data = {15, 16, 'K', 27, 4, 'u', 24, 25, 9, 26, 3, 219, 24};
  Screen once, twice;
  UnpackScreen(data, once.bytes.data(), static_cast<uint16_t>(data.size()));
  UnpackScreen(data, twice.bytes.data(), static_cast<uint16_t>(data.size()));
  // This pass runs over a painted screen; a blink or position kept from the pass before would give
  // different cells.
  UnpackScreen(data, twice.bytes.data(), static_cast<uint16_t>(data.size()));
  EXPECT_EQ(once.bytes, twice.bytes);
}

}  // namespace

}  // namespace toolkit
