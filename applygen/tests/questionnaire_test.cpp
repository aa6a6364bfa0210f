/*
 * Runs the questionnaire for a role on the headless host with its answers typed ahead, then judges
 * it by the application file, the virtual time used and the screen. KeysFor joins a role's own
 * answers with the shared applicant answers, and RunRole queues those keys and sets SelectedRole
 * before the run begins. The final screen is read directly, while passing states are caught by
 * SnapshotWhen, which has to be called before RunRole.
 */
#include "applygen/questionnaire.h"

#include <gtest/gtest.h>

#include <optional>

#include "applygen/tests/question_screen.h"

namespace applygen {

using toolkit::CursorColumn;
using toolkit::CursorRow;

namespace {

using question_screen::Answers;
using question_screen::QuestionScreenTest;

// KeysFor appends these after the role's own answers, so they must stay in the order of the six
// applicant prompts, and a change here also changes what the golden files must contain.
const std::initializer_list<std::string_view> ApplicantAnswers = {
    "Abcdefg", "John Smith", "555-1234", "The Board", "none", "ACiD"};

struct Role {
  int number;
  const char* workingName;
  // One entry for each question of the role, in the order asked. An empty string is an answer too:
  // it types Enter alone.
  std::vector<std::string_view> answers;
  const char* golden;
};

// Ordered by number, so role n is Roles[n - 1]; the tests below rely on this when they take
// Roles[0] and Roles[4]. The mixed case of DiSTAPP.KuV matters, because file names are compared
// exactly.
const Role Roles[] = {
    {1, "ANSIAPP.KUV", {"3 years", "4", "8", "yes", "Shaded", "colours", ""}, "role1.kuv"},
    {2,
     "CODEAPP.KUV",
     {"5 years", "3", "C, Pascal, asm", "ANSI", "7", "fast code", "graphics"},
     "role2.kuv"},
    {3, "VGARIPAP.KUV", {"2 years", "6", "9", "yes", "Rendered", "light", "hands"}, "role3.kuv"},
    {4, "COMPAPP.KUV", {"4 years", "10", "6", "techno", "melody", "drums"}, "role4.kuv"},
    {5,
     "DiSTAPP.KuV",
     {"Dark Star", "555-0199", "none", "art", "KuV", "540", "to spread art"},
     "role5.kuv"},
    {6, "COURIAPP.KUV", {"yes", "20 hours", "14400", "3", "daily"}, "role6.kuv"},
    {7, "SKETCAPP.KUV", {"1 year", "12", "5", "yes", "faces", "hands"}, "role7.kuv"},
};

// Each answer ends in its own Enter, so "3 years" becomes eight key words: seven characters and
// the Enter.
std::vector<uint16_t> KeysFor(const std::vector<std::string_view>& roleAnswers) {
  std::vector<uint16_t> keys;
  for (std::string_view a : roleAnswers) {
    auto more = Answers({a});
    keys.insert(keys.end(), more.begin(), more.end());
  }
  auto applicant = Answers(ApplicantAnswers);
  keys.insert(keys.end(), applicant.begin(), applicant.end());
  return keys;
}

// The steps given to Run take no parameters, so the role number reaches RunQuestionnaire through
// this variable.
int SelectedRole;
void RunSelected() { RunQuestionnaire(SelectedRole); }

class QuestionnaireTest : public QuestionScreenTest {
 protected:
  pc::ProgramResult RunRole(const Role& role) {
    host.TypeAhead(KeysFor(role.answers));
    SelectedRole = role.number;
    return Run(RunSelected);
  }
  // The whole screen the first time virtual time moves on after the condition holds.
  void SnapshotWhen(std::function<bool()> condition, std::optional<std::string>& screen) {
    conditions_.push_back({std::move(condition), &screen});
    // Every call installs the same handler, which goes through all the conditions, so several
    // snapshots can be awaited in one run. A snapshot already filled is left alone, which keeps
    // the first match even if the condition holds again later.
    host.onAdvance = [this](pc::Nanoseconds, pc::Nanoseconds) {
      for (auto& [holds, shot] : conditions_)
        if (!*shot && holds()) *shot = Screen();
    };
  }

 private:
  std::vector<std::pair<std::function<bool()>, std::optional<std::string>*>> conditions_;
};

// Cuts columns first to last, counted from 1, out of a text made by Screen(). A row there takes 81
// characters, 80 cells and a newline, so row 5 from column 9 starts at 4 * 81 + 8 = 332.
std::string Row(const std::string& screen, int row, int first, int last) {
  return screen.substr(static_cast<size_t>((row - 1) * 81 + first - 1),
                       static_cast<size_t>(last - first + 1));
}

TEST_F(QuestionnaireTest, EachRoleWritesItsApplicationFile) {
  std::vector<std::string> workingNames;
  for (const Role& role : Roles) {
    SCOPED_TRACE(role.workingName);
    host = hosts::HeadlessHost();
    pc::ProgramResult result = RunRole(role);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.runTimeError, "");
    EXPECT_EQ(FileContent(role.workingName),
              FileContent(std::string(KUV_TEST_DATA) + "/" + role.golden));
    workingNames.push_back(role.workingName);
  }
  std::sort(workingNames.begin(), workingNames.end());
  // All seven runs share one working folder, so this also shows that each file still has its
  // working name and that nothing else was left behind.
  EXPECT_EQ(Names(), workingNames);
}

// Text is typed at 100 ms a character, spaces included: "What is your alias?" has 19 and takes
// 1900. The answers are typed ahead, so waiting for keys adds nothing to the sum.
TEST_F(QuestionnaireTest, AnsiArtistRunTakesTheSumOfItsPauses) {
  RunRole(Roles[0]);
  constexpr int Opening = 2300 + 200 + 300        // greeting, back over "Ku", "KuV"
                          + 1900 + 2600 + 1500    // "Ansi App Generator.", 26 and 15 letters
                          + 500 + 1200 + 2100     // walk back, "ions. Please", "Answer..."
                          + 50 + 200;             // (10, 10), then the closing pause
  constexpr int Questions = 3500                  // 22 + 13 letters
                            + 2600 + 300 + 825    // the clearing remark, its pause, the wipe
                            + 2300 + 350 + 1900   // the remark, the pause at (10, 8), the next
                            + 4600 + 3200 + 4400  // 26 + 20, 25 + 7, 23 + 21 letters
                            + 825                 // wipe
                            + 4900 + 3400 + 3200  // 23 + 26, 20 + 14, 25 + 7 letters
                            + 2300 + 350;         // the last remark and its pause
  constexpr int Applicant = 1350                  // both panels wiped
                            + 1900 + 2300 + 2600 + 2900 + 2400 + 1200  // the six prompts
                            + 2600 + 2000;                             // the thanks
  // 12,850 + 38,950 + 19,250 = 71,050 ms.
  EXPECT_EQ(Milliseconds(host.Now()), Opening + Questions + Applicant);
}

TEST_F(QuestionnaireTest, ScreenAfterTheGreetingAndAfterEachKindOfClear) {
  std::optional<std::string> greeted, promptsCleared, bothCleared;
  // The generator line's first letter, the remark after the wipe, the first applicant prompt.
  SnapshotWhen([] { return Char(10, 6) == 'A'; }, greeted);
  SnapshotWhen([] { return Char(10, 6) == 'H'; }, promptsCleared);
  // The "i" is the sixth character of "What is your alias?", so this snapshot is taken with the
  // prompt half typed and no applicant answer echoed yet.
  SnapshotWhen([] { return Char(10, 6) == 'W' && Char(15, 6) == 'i'; }, bothCleared);
  RunRole(Roles[0]);
  ASSERT_TRUE(greeted && promptsCleared && bothCleared);

  EXPECT_EQ(Row(*greeted, 5, 9, 37), " Hello Welcome To The KuV    ");
  // Row 6 is left out because the letter that triggered the snapshot already stands there.
  for (int row = 7; row <= 15; ++row) EXPECT_EQ(Row(*greeted, row, 10, 37), std::string(28, ' '));

  // The prompts are gone, the first answer stays.
  EXPECT_EQ(Row(*promptsCleared, 5, 10, 35), std::string(26, ' '));
  // The blank after the H shows that the snapshot was taken after a single letter of the remark.
  EXPECT_EQ(Row(*promptsCleared, 6, 10, 11), "H ");
  for (int row = 7; row <= 15; ++row)
    EXPECT_EQ(Row(*promptsCleared, row, 10, 37), std::string(28, ' ')) << row;
  EXPECT_EQ(Row(*promptsCleared, 6, 45, 52), "3 years ");

  // Before the applicant questions both panels are blank.
  for (int row = 6; row <= 12; ++row)
    EXPECT_EQ(Row(*bothCleared, row, 45, 71), std::string(27, ' ')) << row;
  for (int row = 7; row <= 15; ++row)
    EXPECT_EQ(Row(*bothCleared, row, 10, 37), std::string(28, ' ')) << row;
}

TEST_F(QuestionnaireTest, ApplicantQuestionsEndTheScreen) {
  RunRole(Roles[0]);
  const char* prompts[] = {"What is your alias?",
                           "What is your Real Name?",
                           "What is your Voice Number?",
                           "A board you can be reached",
                           "at?",
                           "What Affils do you have?",
                           "Past groups?",
                           "Thanks for taking the time",
                           "to fill out this app"};
  for (int i = 0; i < 9; ++i) {
    std::string line = prompts[i];
    // Padding to the full 28 columns makes leftovers of earlier, longer text fail as well.
    EXPECT_EQ(Text(6 + i, 10, 37), line + std::string(28 - line.size(), ' ')) << 6 + i;
  }
  std::vector<std::string_view> answers(ApplicantAnswers);
  for (int i = 0; i < 6; ++i) {
    std::string answer(answers[static_cast<size_t>(i)]);
    // Answers take one row each while the board prompt takes two, so from row 10 on they no longer
    // stand beside their prompts: "none" is next to "at?".
    EXPECT_EQ(Text(6 + i, 45, 71), answer + std::string(27 - answer.size(), ' ')) << 6 + i;
  }
  EXPECT_EQ(Text(12, 45, 71), std::string(27, ' '));
  // The last line starts at column 10 and has 20 characters, which leaves the cursor at column 30
  // of row 14.
  EXPECT_EQ(CursorColumn(), 30);
  EXPECT_EQ(CursorRow(), 14);
}

// The echo on row 13 depends on the answer's length: 12 characters are repeated before " is that
// all?", 13 leave the row blank, and an empty answer gives the question alone. The panel's width
// does not set this limit, as 13 + 13 characters would fit in 28 columns. The file gets the whole
// answer in each case.
TEST_F(QuestionnaireTest, DistributionSiteCorrectsItselfAndEchoesShortAnswers) {
  struct Case {
    std::string_view megs;
    std::string echo;  // row 13, columns 10 to 37, before the next remark
  } cases[] = {
      {"123456789012", "123456789012 is that all?   "},
      {"1234567890123", std::string(28, ' ')},
      {"", " is that all?" + std::string(15, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.megs);
    host = hosts::HeadlessHost();
    std::optional<std::string> corrected, beforeClear;
    // The T starts the line below the corrected one, so row 9 is finished by then. In the same way
    // the L on row 14 shows that row 13 is complete and not yet wiped.
    SnapshotWhen([] { return Char(10, 10) == 'T'; }, corrected);
    SnapshotWhen([] { return Char(10, 14) == 'L'; }, beforeClear);
    // A copy, so that replacing the sixth answer leaves the shared table as it is.
    Role role = Roles[4];
    role.answers[5] = c.megs;
    RunRole(role);
    ASSERT_TRUE(corrected && beforeClear);
    EXPECT_EQ(Row(*corrected, 9, 10, 38), "Ahh nice number I might call ");
    EXPECT_EQ(Row(*beforeClear, 13, 10, 37), c.echo);
    std::string content = FileContent("DiSTAPP.KuV");
    EXPECT_NE(content.find("\r\n\r\nTheir Total Megs Are:     " + std::string(c.megs) + "\r\n\r\n"),
              std::string::npos);
  }
}

}  // namespace

}  // namespace applygen
