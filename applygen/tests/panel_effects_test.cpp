#include "applygen/panel_effects.h"

#include <gtest/gtest.h>

#include "applygen/tests/question_screen.h"

namespace applygen {

using toolkit::CurrentAttribute;
using toolkit::CursorColumn;
using toolkit::CursorRow;
using toolkit::MoveTo;
using toolkit::SetBackground;
using toolkit::WriteChar;

namespace {

using question_screen::QuestionScreenTest;

class PanelEffectsTest : public QuestionScreenTest {
 protected:
  // Records where the cursor stands while virtual time passes.
  void TraceCursor() {
    host.onAdvance = [this](pc::Nanoseconds from, pc::Nanoseconds to) {
      spans_.push_back({from, to, {CursorColumn(), CursorRow()}});
    };
  }
  // The cursor cell at ms milliseconds into the run.
  std::pair<int, int> CursorAt(int ms) const {
    pc::Nanoseconds t = pc::Milliseconds(ms);
    for (const Span& span : spans_)
      if (span.from <= t && t < span.to) return span.cell;
    return {0, 0};
  }
  std::vector<std::pair<int, int>> CursorEvery100(int fromMs, int count) const {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < count; ++i) cells.push_back(CursorAt(fromMs + 100 * i + 50));
    return cells;
  }

 private:
  struct Span {
    pc::Nanoseconds from, to;
    std::pair<int, int> cell;
  };
  std::vector<Span> spans_;
};

TEST_F(PanelEffectsTest, TypeTextWritesAtMostTheTextAndWaitsAfterEachCharacter) {
  struct Case {
    int count;
    std::string_view written;
  } cases[] = {{0, ""}, {-3, ""}, {2, "ab"}, {3, "abc"}, {9, "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    hosts::HeadlessHost fresh;
    host = fresh;
    Run([&] {
      MoveTo(20, 7);
      TypeText("abc", c.count);
    });
    EXPECT_EQ(Text(7, 20, 24), std::string(c.written) + std::string(5 - c.written.size(), ' '));
    EXPECT_EQ(CursorColumn(), 20 + static_cast<int>(c.written.size()));
    EXPECT_EQ(Milliseconds(host.Now()), 100 * static_cast<int>(c.written.size()));
  }
}

TEST_F(PanelEffectsTest, TypePromptTypesFromColumnTen) {
  TraceCursor();
  Run([] { TypePrompt(12, "drawing ansi?"); });
  EXPECT_EQ(Text(12, 9, 23), " drawing ansi? ");
  EXPECT_EQ(Attr(10, 12), 0x0F);
  EXPECT_EQ(Milliseconds(host.Now()), 1300);
  // Each letter is on the screen before its wait: the cursor has moved past it.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(CursorAt(100 * i + 50), std::make_pair(11 + i, 12)) << i;
}

TEST_F(PanelEffectsTest, ClearPanelsBlanksItsRegionsRowByRow) {
  struct Case {
    int form;
    int firstRowEnd;  // last column blanked on row 5
    bool answers;
    int ms;
  } cases[] = {{1, 33, true, 1350}, {0, 35, false, 825}, {2, 35, false, 825}, {-1, 35, false, 825}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    hosts::HeadlessHost fresh;
    host = fresh;
    Run([&] {
      // Fill the screen in another colour so that every blank written shows.
      SetBackground(1);
      for (int i = 0; i < 80 * 25; ++i) WriteChar('x');
      SetBackground(0);
      ClearPanels(c.form);
    });
    auto blank = [](int column, int row) {
      return Char(column, row) == ' ' && Attr(column, row) == 0x0F;
    };
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        bool prompt = (row == 5 && column >= 10 && column <= c.firstRowEnd) ||
                      (row >= 6 && row <= 15 && column >= 10 && column <= 37);
        bool answer = c.answers && row >= 6 && row <= 12 && column >= 45 && column <= 71;
        EXPECT_EQ(blank(column, row), prompt || answer) << "at " << column << "," << row;
      }
    }
    EXPECT_EQ(Milliseconds(host.Now()), c.ms);
  }
}

TEST_F(PanelEffectsTest, GreetingRetypesTheGroupNameInItsColours) {
  TraceCursor();
  Run(TypeGreeting);
  EXPECT_EQ(Text(5, 10, 34), "Hello Welcome To The KuV ");
  for (int column = 10; column <= 30; ++column) EXPECT_EQ(Attr(column, 5), 0x0F) << column;
  EXPECT_EQ(Attr(31, 5), 0x04);
  EXPECT_EQ(Attr(32, 5), 0x07);
  EXPECT_EQ(Attr(33, 5), 0x04);
  EXPECT_EQ(CurrentAttribute(), 0x0F);
  EXPECT_EQ(Milliseconds(host.Now()), 2300 + 200 + 300);
  // The cursor backs over "Ku" before the name is retyped.
  std::vector<std::pair<int, int>> expected = {{33, 5}, {32, 5}, {31, 5},
                                               {32, 5}, {33, 5}, {34, 5}};
  EXPECT_EQ(CursorEvery100(2200, 6), expected);
}

TEST_F(PanelEffectsTest, OpeningCorrectsTheMisspeltWordInView) {
  TraceCursor();
  Run([] { PlayOpening("Ansi App Generator.", true); });
  EXPECT_EQ(Text(5, 10, 33), "Hello Welcome To The KuV");
  EXPECT_EQ(Text(6, 10, 29), "Ansi App Generator. ");
  EXPECT_EQ(Text(7, 10, 36), "I'm Going To Be Asking You ");
  EXPECT_EQ(Text(8, 10, 33), "A Few Questions. Please ");
  EXPECT_EQ(Text(9, 10, 31), "Answer Them Honestly. ");
  EXPECT_EQ(CursorColumn(), 10);
  EXPECT_EQ(CursorRow(), 11);
  // Greeting, four typed lines, the walk back, the correction, and the two closing pauses.
  EXPECT_EQ(Milliseconds(host.Now()), 2800 + 1900 + 2600 + 1500 + 500 + 1200 + 2100 + 50 + 200);
  // The walk back, after the greeting and three lines: columns 25 down to 21 of row 8.
  std::vector<std::pair<int, int>> expected = {{25, 8}, {24, 8}, {23, 8}, {22, 8}, {21, 8}};
  EXPECT_EQ(CursorEvery100(2800 + 1900 + 2600 + 1500, 5), expected);
  // The closing pauses: 50 ms on (10, 10) from 12,600 ms, then 200 ms on (10, 11).
  EXPECT_EQ(CursorAt(12625), std::make_pair(10, 10));
  EXPECT_EQ(CursorAt(12700), std::make_pair(10, 11));
}

TEST_F(PanelEffectsTest, OpeningWithoutTheClosingPause) {
  Run([] { PlayOpening("Distro App Generator.", false); });
  EXPECT_EQ(Text(6, 10, 31), "Distro App Generator. ");
  EXPECT_EQ(Milliseconds(host.Now()), 2800 + 2100 + 2600 + 1500 + 500 + 1200 + 2100 + 50);
}

}  // namespace

}  // namespace applygen
