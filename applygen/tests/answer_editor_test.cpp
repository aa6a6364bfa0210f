/*
 * Checks the answer editor by typing keys ahead, running it on a headless screen, and comparing
 * the stored answer with the cells and the cursor. The layout behind the expected values is 25
 * characters a line in columns 45 to 69, with column 70 for the "-" of a line that has wrapped.
 * What is stored and what is shown are checked apart, because they differ once an answer passes
 * 255 characters.
 */
#include "applygen/answer_editor.h"

#include <gtest/gtest.h>

#include "applygen/tests/question_screen.h"
#include "pc/machine.h"

namespace applygen {

using toolkit::CursorColumn;
using toolkit::CursorRow;
using toolkit::ShortString;
using toolkit::View;

namespace {

using question_screen::BackspaceKey;
using question_screen::EnterKey;
using question_screen::LeftKey;
using question_screen::QuestionScreenTest;

// The alphabet over and over, so a shorter run is always the start of a longer one; the 26th
// letter is "z" and the 51st "y".
std::string Letters(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The Backspaces come after all the text, and the closing Enter makes the editor return.
std::vector<uint16_t> Keys(std::string_view typed, int backspaces = 0) {
  std::vector<uint16_t> keys;
  for (char c : typed) keys.push_back(static_cast<uint8_t>(c));
  keys.insert(keys.end(), static_cast<size_t>(backspaces), BackspaceKey);
  keys.push_back(EnterKey);
  return keys;
}

class AnswerEditorTest : public QuestionScreenTest {
 protected:
  ShortString EditOnRow(int startRow, const std::vector<uint16_t>& keys) {
    host.TypeAhead(keys);
    // The lambda captures nothing, so the answer and the row it works on are static; both are set
    // anew on each call.
    static ShortString answer;
    static int row;
    answer = {};
    row = startRow;
    Run([] { EditAnswer(answer, row); });
    return answer;
  }
};

TEST_F(AnswerEditorTest, WrapsMarksAndErasesAcrossLines) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::string stored;
    std::vector<std::string> rows;  // columns 45 to 70 of rows 6, 7, ...
    std::pair<int, int> cursor;
  } cases[] = {
      {"Enter at once", Keys(""), "", {std::string(26, ' ')}, {45, 6}},
      {"a full line",
       Keys(Letters(25)),
       Letters(25),
       {Letters(25) + " ", std::string(26, ' ')},
       {70, 6}},
      {"the 26th wraps",
       Keys(Letters(26)),
       Letters(26),
       {Letters(25) + "-", "z" + std::string(25, ' ')},
       {46, 7}},
      {"one Backspace after the wrap",
       Keys(Letters(26), 1),
       Letters(25),
       {Letters(25) + "-", std::string(26, ' ')},
       {45, 7}},
      {"the second goes up without erasing",
       Keys(Letters(26), 2),
       Letters(25),
       {Letters(25) + "-", std::string(26, ' ')},
       {70, 6}},
      {"the third erases the 25th",
       Keys(Letters(26), 3),
       Letters(24),
       {Letters(24) + " -", std::string(26, ' ')},
       {69, 6}},
      {"Backspace stops at the start", Keys("ab", 5), "", {std::string(26, ' ')}, {45, 6}},
      {"three lines of 25",
       Keys(Letters(51)),
       Letters(51),
       {Letters(25) + "-", Letters(50).substr(25) + "-", "y" + std::string(25, ' ')},
       {46, 8}},
  };
  // With 26 letters the "z" wraps to row 7. The first Backspace erases it, the second only moves
  // the cursor up to the mark, and the third erases the "y" before the mark, which stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host gives each case a blank screen and a clock at 0.
    host = hosts::HeadlessHost();
    EXPECT_EQ(View(EditOnRow(6, c.keys)), c.stored);
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(Text(6 + static_cast<int>(i), 45, 70), c.rows[i]) << "row " << 6 + i;
    EXPECT_EQ(std::make_pair(CursorColumn(), CursorRow()), c.cursor);
    // The editor adds no pauses of its own.
    EXPECT_EQ(host.Now(), 0);
  }
}

TEST_F(AnswerEditorTest, RetypingAfterBackingUpWrapsAgain) {
  std::vector<uint16_t> keys = Keys(Letters(26), 2);
  // Takes off the Enter, so that "Z" is typed with the cursor back on the mark at the end of row
  // 6.
  keys.pop_back();
  keys.push_back('Z');
  keys.push_back(EnterKey);
  EXPECT_EQ(View(EditOnRow(6, keys)), Letters(25) + "Z");
  EXPECT_EQ(Text(6, 45, 70), Letters(25) + "-");
  EXPECT_EQ(Text(7, 45, 46), "Z ");
}

TEST_F(AnswerEditorTest, ControlCharactersAndExtendedKeysAreStoredAsTyped) {
  std::vector<uint16_t> keys = {'a', 0x011B, 0x0F09, LeftKey, 'b', EnterKey};
  ShortString answer = EditOnRow(6, keys);
  // The left arrow is stored as two characters, 0 and 0x4B, which makes six in all. The length is
  // given because the text holds a zero, and the literal is split because "b" would otherwise be
  // read as a hex digit of the escape.
  EXPECT_EQ(View(answer), std::string_view("a\x1B\t\0\x4B"
                                           "b",
                                           6));
  // Each shows as its glyph, the extended key as two cells.
  EXPECT_EQ(Text(6, 45, 51), std::string("a\x1B\t\0Kb ", 7));
  EXPECT_EQ(Attr(46, 6), 0x0F);
}

// A door's caller is a stranger: their control characters (Esc, Tab, BEL, NUL, ENQ, ...) and
// extended keys would reach the sysop's terminal through the file. Only Enter and Backspace act;
// the rest is neither stored nor echoed.
TEST_F(AnswerEditorTest, InADoorControlCharactersAndExtendedKeysAreLeftOut) {
  struct DoorScope {
    DoorScope() { pc::Running().session.caller.remote = true; }
    // Reset here, so that later tests run as local ones even if this one ends early.
    ~DoorScope() { pc::Running().session.caller.remote = false; }
  } door;
  // The one Backspace takes back the "c": the keys left out before it have put nothing on the
  // screen to erase.
  std::vector<uint16_t> keys = {'a',    0x011B, '[',    '3', '1', 'm',          0x0F09,  LeftKey,
                                0x3000, 0x2207, 0x1205, 'b', 'c', BackspaceKey, EnterKey};
  ShortString answer = EditOnRow(6, keys);
  EXPECT_EQ(View(answer), "a[31mb");
  EXPECT_EQ(Text(6, 45, 52), "a[31mb  ");
  EXPECT_EQ(std::make_pair(CursorColumn(), CursorRow()), std::make_pair(51, 6));
}

TEST_F(AnswerEditorTest, StoresTheFirst255CharactersOfALongerAnswer) {
  ShortString answer = EditOnRow(6, Keys(Letters(300)));
  EXPECT_EQ(View(answer), Letters(255));
  // All 300 are echoed, on twelve lines of 25.
  for (int row = 6; row <= 16; ++row) EXPECT_EQ(Char(70, row), '-') << row;
  // The twelfth line is full but has no mark, as no further character has wrapped.
  EXPECT_EQ(Text(17, 45, 70), Letters(300).substr(275) + " ");
}

TEST_F(AnswerEditorTest, BackspaceTakesBackOnlyWhatItErases) {
  // After 300 letters, 25 Backspaces empty the last line, one moves up, and 20 more erase letters
  // 275 down to 256. Those were never stored, so 46 leave the answer at 255 and the 47th is the
  // first to shorten it.
  struct Case {
    int typed, backspaces;
    int stored;
  } cases[] = {{300, 1, 255}, {256, 1, 255},  {256, 2, 254},
               {255, 1, 254}, {300, 46, 255}, {300, 47, 254}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << " typed, " << c.backspaces << " erased");
    host = hosts::HeadlessHost();
    EXPECT_EQ(View(EditOnRow(6, Keys(Letters(c.typed), c.backspaces))), Letters(c.stored));
  }
}

// Once the last row is full, keys are neither echoed nor kept: nothing scrolls the screen, however
// long the answer, and Backspace still takes back what the row shows.
TEST_F(AnswerEditorTest, TheAnswerStopsAtTheEndOfTheLastRow) {
  // From row 12 there are 14 rows of 25, so 350 letters are echoed and 255 of them stored. From
  // row 25 only 25 fit; the 26th is dropped, and one Backspace then leaves 24.
  struct Case {
    int startRow;
    int typed, backspaces;
    int stored;
  } cases[] = {{25, 27, 0, 25}, {25, 26, 1, 24}, {25, 1000, 2, 23}, {12, 10000, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << " typed on row " << c.startRow);
    host = hosts::HeadlessHost();
    EXPECT_EQ(View(EditOnRow(c.startRow, Keys(Letters(c.typed), c.backspaces))),
              Letters(c.stored));
    // Columns 45 to 80 are 36 cells: 25 for letters and 11 blanks, plus one blank for each letter
    // erased.
    EXPECT_EQ(Text(25, 45, 80), Letters(c.typed).substr((25 - c.startRow) * 25, 25 - c.backspaces) +
                                    std::string(11 + c.backspaces, ' '));
    EXPECT_EQ(Text(1, 1, 80), std::string(80, ' ')) << "the screen has scrolled";
    if (c.startRow < 25) {
      EXPECT_EQ(Text(c.startRow, 45, 70), Letters(25) + "-");
    }
    EXPECT_EQ(std::make_pair(CursorColumn(), CursorRow()), std::make_pair(70 - c.backspaces, 25));
  }
}

}  // namespace

}  // namespace applygen
