/*
 * Turns small ANSI art sources into packed streams and checks them from both sides. Some cases
 * compare the exact bytes or the stream's length, which pins the encoder's choice of codes. Others
 * decode the stream onto a prepared screen and compare it with the parsed grid cell by cell, so
 * any byte sequence that paints the right cells passes. The remaining cases feed sources or
 * settings that must end in a PackError. The decoded comparison takes its expected cells from
 * ParseArt too, so it judges encoder and decoder against the grid, not how text became cells.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tools/packer/art_source.h"
#include "toolkit/packed_screen.h"
#include "tools/packer/screen_encoder.h"

namespace tools::packer {

using toolkit::UnpackScreen;

namespace {


// Neither value occurs in the sources that are decoded here, so a cell painted by mistake cannot
// pass for an untouched one.
constexpr uint8_t Sentinel = 0xFE;
constexpr uint8_t SentinelAttribute = 0x5A;
const std::string Esc = "\x1b[";

std::vector<uint8_t> Pack(const std::string& source, EncodeOptions options = {}) {
  return EncodeScreen(ParseArt(source), options);
}

// Packs, decodes onto a screen full of a sentinel cell and checks every cell: the written ones
// as the source has them (blanks by background and blink alone unless exact), the rest untouched.
void ExpectRoundTrip(const std::string& source, bool exactBlanks) {
  ArtGrid grid = ParseArt(source);
  std::vector<uint8_t> bytes = EncodeScreen(grid, {exactBlanks});
  std::array<uint8_t, 4000> screen;
  // A cell takes two bytes, character then attribute, so 80 x 25 cells fill the 4000 bytes and
  // cell i starts at byte i * 2.
  for (size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = Sentinel;
    screen[i + 1] = SentinelAttribute;
  }
  UnpackScreen(bytes, screen.data(), static_cast<uint16_t>(bytes.size()));
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE("row " + std::to_string(i / 80 + 1) + ", column " + std::to_string(i % 80 + 1));
    const ArtCell& cell = grid[i];
    if (!cell.written) {
      EXPECT_EQ(screen[i * 2], Sentinel);
      EXPECT_EQ(screen[i * 2 + 1], SentinelAttribute);
      continue;
    }
    EXPECT_EQ(screen[i * 2], cell.character);
    // Follows the encoder's own rule for blanks: 0xF0 keeps blink and background, so a blank
    // stored as 0x1F passes for 0x17 unless exactBlanks is set.
    uint8_t significant = cell.character == ' ' && !exactBlanks ? 0xF0 : 0xFF;
    EXPECT_EQ(screen[i * 2 + 1] & significant, cell.attribute & significant);
  }
}

// A busy source: every colour on every background, bold and blink, gaps left unpainted at row
// ends and whole rows, cursor moves, a full 80-column row ended by CR LF and a wrapped one.
std::string BusySource() {
  std::string s;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 8; ++fg) {
      // Each pass of the inner loop paints 3 + 4 + 2 = 9 cells, so eight foregrounds end at column
      // 72 and leave eight columns unpainted.
      s += Esc + "0;" + std::to_string(40 + bg) + ";" + std::to_string(30 + fg) + "m\xdb\xb1 ";
      s += Esc + "1m\xb2\xb2\xb2\xb2" + Esc + "5m  " + Esc + "25m";
    }
    s += "\r\n";
  }
  s += "\r\n";
  s += Esc + "0m" + std::string(80, '\xc4') + "\r\n";
  // 85 characters fill one row and leave five on the next, which covers wrapping without a line
  // end.
  s += Esc + "1;33m" + std::string(85, '=') + "\r\n";
  s += Esc + "20;1H" + Esc + "44m" + std::string(300, ' ').substr(0, 70) + "\r\n";
  s += Esc + "0;1mLast row" + "\r\n\x1a" + "SAUCE00 whatever follows Ctrl-Z";
  return s;
}

TEST(Packer, RoundTripPaintsExactlyTheSourceCells) {
  for (bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "exact blanks" : "free blank foreground");
    ExpectRoundTrip(BusySource(), exact);
  }
}

TEST(Packer, StreamStartsWithWhiteOnBlackAndEndsAfterItsLastRow) {
  std::vector<uint8_t> bytes = Pack(BusySource());
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 15);
  EXPECT_EQ(bytes[1], 16);
  EXPECT_EQ(bytes.back(), 24);
  // Decoding one byte short must lose the final new-row only, nothing painted.
  std::array<uint8_t, 4000> whole{}, shorter{};
  // The length argument, not the vector's size, ends the decoding, so the same bytes serve for
  // both calls. Both screens start as zeros, so a cell painted by the last byte would make them
  // differ.
  UnpackScreen(bytes, whole.data(), static_cast<uint16_t>(bytes.size()));
  UnpackScreen(bytes, shorter.data(), static_cast<uint16_t>(bytes.size() - 1));
  EXPECT_EQ(whole, shorter);
}

TEST(Packer, ChoosesTheShortestCodes) {
  struct Case {
    const char* what;
    std::string source;
    bool exactBlanks;
    std::vector<uint8_t> expected;
  };
  const std::string red = Esc + "1;31m";
  const std::string green = Esc + "1;32m";
  // Lengths are stored less one: three blanks are 25, 2 and two full rows are 26, 159. With exact
  // blanks the green must be set and the red set again, two bytes more than with a free
  // foreground. Two blanks cost two bytes either as literals or as a blank run; the run is
  // expected because the encoder replaces an arrival only by a cheaper one, and the run from the
  // earlier item gets there first.
  const std::vector<Case> cases = {
      {"colour code before the first cell", "A", false, {15, 16, 7, 'A', 24}},
      {"no code where the start colour fits", Esc + "1mAB", false, {15, 16, 'A', 'B', 24}},
      {"character run", Esc + "1m" + std::string(6, 'x'), false, {15, 16, 26, 5, 'x', 24}},
      {"blank run in any foreground",
       red + "A" + green + "   " + red + "B",
       false,
       {15, 16, 12, 'A', 25, 2, 'B', 24}},
      {"exact blanks keep their foreground",
       red + "A" + green + "   " + red + "B",
       true,
       {15, 16, 12, 'A', 10, 25, 2, 12, 'B', 24}},
      {"background code only for blanks", Esc + "44m  ", false, {15, 16, 17, 25, 1, 24}},
      {"blink toggle", Esc + "5;1mA", false, {15, 16, 27, 'A', 24}},
      {"empty row is a new-row code alone",
       Esc + "1mA\r\n\r\nB",
       false,
       {15, 16, 'A', 24, 24, 'B', 24}},
      {"row 3 only", Esc + "3;1H" + Esc + "1mA", false, {15, 16, 24, 24, 'A', 24}},
      {"a run goes on over full rows",
       Esc + "1m" + std::string(80, '-') + "\r\n" + std::string(80, '-') + "\r\n",
       false,
       {15, 16, 26, 159, '-', 24, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Pack(c.source, {c.exactBlanks}), c.expected);
  }
}

TEST(Packer, RunsStopAt256CellsAndGoOnOverFullRows) {
  // 257 cells over three full rows and part of the fourth: one run of 256 and one literal,
  // in either order, and the four rows' new-row codes at the end.
  std::string source = Esc + "1m" + std::string(257, '.');
  std::vector<uint8_t> bytes = Pack(source);
  // Two leading colour codes, three bytes of run, one literal and four new-row codes make 10. The
  // order of run and literal is left open, so only the length and the tail are compared.
  EXPECT_EQ(bytes.size(), 10u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 24));
  ExpectRoundTrip(source, false);
}

TEST(Packer, RefusesAGapBeforeAWrittenCellNamingIt) {
  struct Case {
    std::string source;
    const char* where;
  };
  // The first unwritten cell is the one named: after AB the cursor skips columns 3 and 4, and
  // column 3 is reported. The space that ends each text keeps column 1 from matching column 10 and
  // above.
  const std::vector<Case> cases = {
      {Esc + "5CX", "row 1, column 1 "},
      {"AB" + Esc + "2CX", "row 1, column 3 "},
      {"A\r\n\r\n" + Esc + "3;40HX", "row 3, column 1 "},
      {Esc + "25;80HX", "row 25, column 1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      Pack(c.source);
      ADD_FAILURE() << "not refused";
    } catch (const PackError& error) {
      EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
    }
  }
}

TEST(Packer, RefusesWhatItCannotRead) {
  // The last two sources run off the 25 x 80 grid: 26 line feeds lead below row 25, and 2001
  // characters are one more than its 2000 cells.
  for (const std::string& source : {Esc + "2J", Esc + "38;5;200mA", std::string("A\tB"),
                                    std::string(26, '\n') + "A", std::string(2001, 'A')}) {
    SCOPED_TRACE(source.substr(0, 20));
    EXPECT_THROW(ParseArt(source), PackError);
  }
}

TEST(Packer, SettingsFillTheirFieldsCentred) {
  // The braces and dashes count towards the width: the first field is 11 wide, so KuV gets four
  // blanks on each side. An odd blank goes to the right, as after 12345 in its field of six.
  EXPECT_EQ(SubstituteSettings("<{NAME-----}>", {{"NAME", "KuV"}}), "<    KuV    >");
  EXPECT_EQ(SubstituteSettings("{A}{B---}", {{"A", "x"}, {"B", "12345"}}), " x 12345 ");
  EXPECT_EQ(SubstituteSettings("{lower} {}", {}), "{lower} {}");
  // In turn: a value wider than the field's eight characters, a field without a setting, a setting
  // without a field, and a value with a control character.
  for (const Settings& settings : std::vector<Settings>{{{"NAME", "far too long"}},
                                                        {},
                                                        {{"NAME", "ok"}, {"OTHER", "unused"}},
                                                        {{"NAME", "\x1b[31m"}}}) {
    EXPECT_THROW(SubstituteSettings("{NAME--}", settings), PackError);
  }
}

}  // namespace

}  // namespace tools::packer
