/*
 * Plays the credit on a virtual clock and checks what the screen shows, for how long and in which
 * colours. Play hooks the clock, so each stretch of waiting adds a state to a list or lengthens
 * the last one. The tests then index that list: first the letters flying up to row 1, then the
 * colour sweeps over the finished line. Play must run before the recorded fields mean anything,
 * and the indexes fit only while the list has the expected length.
 */
#include "applygen/credit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "applygen/tests/screen_test_support.h"

namespace applygen {

using toolkit::ClearScreen;
using toolkit::InitConsole;
using toolkit::SetBackground;

namespace {

using screen_test::AttrAt;
using screen_test::Cells;
using screen_test::CharAt;
using screen_test::LiveScreen;

// Character p, counted from 1, stands in column 24 + p of row 1, so the 25 characters fill columns
// 25 to 49.
constexpr std::string_view Line = "Coded by: Crimson Lantern";

// What the screen shows between two advances of the clock, and for how long.
struct State {
  Cells cells;
  pc::Nanoseconds lasts;
  uint16_t cursorShape;
};

class Credit : public screen_test::InTempDir {
 protected:
  // Plays the credit on a blank black screen; consecutive advances that show the same screen
  // count as one state.
  void Play() {
    // The screen is looked at only when the clock moves, so a change with no wait after it never
    // becomes a state. The cursor shape is the one seen at a state's first advance.
    host.onAdvance = [&](pc::Nanoseconds from, pc::Nanoseconds to) {
      Cells cells = LiveScreen();
      if (!states.empty() && states.back().cells == cells) {
        states.back().lasts += to - from;
      } else {
        states.push_back({cells, to - from, pc::CursorShape()});
      }
    };
    host.RunSteps([&] {
      InitConsole();
      SetBackground(0);
      ClearScreen();
      // Taken after the clear, so the duration covers the credit alone.
      pc::Nanoseconds start = pc::Now();
      ShowCredit();
      duration = pc::Now() - start;
      finalScreen = LiveScreen();
    });
  }

  // Every cell but the given ones is a blank; the given ones hold their letter in their colour.
  struct Letter {
    int column;
    int row;
    char character;
    int colour;
  };
  static void ExpectOnly(const Cells& cells, const std::vector<Letter>& letters) {
    std::vector<bool> expected(2000, false);
    for (const Letter& l : letters) {
      expected[(l.row - 1) * 80 + l.column - 1] = true;
      EXPECT_EQ(CharAt(cells, l.column, l.row), static_cast<uint8_t>(l.character))
          << "column " << l.column << ", row " << l.row;
      EXPECT_EQ(AttrAt(cells, l.column, l.row), l.colour)
          << "column " << l.column << ", row " << l.row;
    }
    for (int i = 0; i < 2000; ++i)
      if (!expected[i]) {
        // A cell is a character byte followed by its attribute. For blanks only the character is
        // checked, so their colour is free.
        EXPECT_EQ(cells[i * 2], ' ') << "column " << i % 80 + 1 << ", row " << i / 80 + 1;
      }
  }

  std::vector<State> states;
  pc::Nanoseconds duration = 0;
  Cells finalScreen{};
};

struct Flight {
  int column;
  char character;
  int colour;
};
// The flights in order, blanks skipped, alternately from the two ends.
const Flight Flights[22] = {{25, 'C', 1},  {49, 'n', 1}, {26, 'o', 1}, {48, 'r', 1},  {27, 'd', 1},
                            {47, 'e', 1},  {28, 'e', 1}, {46, 't', 1}, {29, 'd', 1},  {45, 'n', 1},
                            {31, 'b', 9},  {44, 'a', 9}, {32, 'y', 9}, {43, 'L', 9},  {33, ':', 9},
                            {41, 'n', 9},  {35, 'C', 9}, {40, 'o', 9}, {36, 'r', 15}, {39, 's', 15},
                            {37, 'i', 15}, {38, 'm', 15}};

// The 25 characters less 3 spaces leave 22 letters, each shown on 12 rows: 23, 21 and so on up to
// 1.
constexpr int FlightSteps = 22 * 12;
// The forward sweep runs one step past the last letter; the backward one starts at the last letter
// but one.
constexpr int SweepSteps = 26 + 24;

TEST_F(Credit, TakesItsPausesExactly) {
  Play();
  // 264 flight states of 5 ms make 1320 ms, and 50 sweep states of 50 ms make 2500 ms.
  EXPECT_EQ(duration, pc::Milliseconds(1320 + 2500));
  ASSERT_EQ(states.size(), static_cast<size_t>(FlightSteps + SweepSteps));
  for (size_t s = 0; s < states.size(); ++s) {
    EXPECT_EQ(states[s].lasts, pc::Milliseconds(s < FlightSteps ? 5 : 50)) << "state " << s;
    EXPECT_EQ(states[s].cursorShape, 0x2000) << "cursor shown in state " << s;
  }
  EXPECT_EQ(pc::CursorShape(), pc::UnderlineCursor);
}

TEST_F(Credit, LettersFlyUpOneAtATimeInTheirOrderAndColours) {
  Play();
  ASSERT_GE(states.size(), static_cast<size_t>(FlightSteps));
  for (int s = 0; s < FlightSteps; ++s) {
    // State 13, for example, is flight 1, counted from 0, on row 23 - 2 * 1 = 21.
    int flight = s / 12;
    int row = 23 - 2 * (s % 12);
    SCOPED_TRACE("flight " + std::to_string(flight + 1) + ", row " + std::to_string(row));
    std::vector<Letter> letters;
    for (int f = 0; f < flight; ++f)
      letters.push_back({Flights[f].column, 1, Flights[f].character, Flights[f].colour});
    const Flight& now = Flights[flight];
    letters.push_back({now.column, row, now.character, now.colour});
    ExpectOnly(states[s].cells, letters);
    int flying = 0;
    for (int r = 2; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) flying += CharAt(states[s].cells, c, r) != ' ';
    // The count is 0 rather than 1 on the last step of a flight, when the letter has reached row
    // 1.
    EXPECT_LE(flying, 1);
  }
}

TEST_F(Credit, SweepsYellowWithARedTrailThenWhiteBackToGrey) {
  Play();
  ASSERT_EQ(states.size(), static_cast<size_t>(FlightSteps + SweepSteps));
  auto line = [](auto colourOf) {
    std::vector<Letter> letters;
    for (int p = 1; p <= 25; ++p)
      if (Line[p - 1] != ' ') letters.push_back({24 + p, 1, Line[p - 1], colourOf(p)});
    return letters;
  };
  // At step 3 "Co" is red, "d" yellow and the rest dark grey. At step 26 no letter matches i, so
  // the whole line is red.
  for (int i = 1; i <= 26; ++i) {
    SCOPED_TRACE("forward " + std::to_string(i));
    ExpectOnly(states[FlightSteps + i - 1].cells, line([i](int p) {
                 return p < i ? 4 : p == i ? 14 : 8;
               }));
  }
  // Step 24 is the first state after the 26 forward ones, and step 1 is the last state of the
  // list.
  for (int i = 24; i >= 1; --i) {
    SCOPED_TRACE("backward " + std::to_string(i));
    ExpectOnly(states[FlightSteps + 26 + 24 - i].cells, line([i](int p) {
                 return p > i ? 8 : p == i ? 15 : 4;
               }));
  }
  // The last state still has a white "C". It turns grey with no wait after it, so only the screen
  // saved after the credit can show that.
  ExpectOnly(finalScreen, line([](int) { return 8; }));
}

}  // namespace

}  // namespace applygen
