#include "../application_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../questionnaire.h"
#include "question_screen.h"

namespace {

using question_screen::Answers;
using question_screen::QuestionScreenTest;

class ApplicationFileTest : public QuestionScreenTest {};

struct RecordCase {
  const char* what;
  std::string label, answer, tail;
  std::string line;  // the record's line, without its line end
};

std::string Repeat(char c, size_t n) {
  return std::string(n, c);
}

RecordCase Current;
void WriteCurrentRecord() {
  CreateApplicationFile("RECORD.KUV");
  WriteRecord(Current.label, MakeShortString(Current.answer), Current.tail);
  WriteEmptyLine();
  CloseApplicationFile();
}

TEST_F(ApplicationFileTest, RecordIsOneLineCutTo255ThenAnEmptyLine) {
  const std::string label31 = "Length of time drawing ansi:   ";
  const RecordCase cases[] = {
      {"label and answer", label31, "3 years", "", label31 + "3 years"},
      {"empty answer keeps the label's blanks", label31, "", "", label31},
      {"control characters as typed", "Style  :", std::string("a\x1B\t\0\x4B", 5), "",
       std::string("Style  :a\x1B\t\0\x4B", 13)},
      {"cut at 255", label31, Repeat('x', 250), "", label31 + Repeat('x', 224)},
      {"the tail is cut with the rest", "willing to call ", Repeat('7', 230), " Distro sites",
       "willing to call " + Repeat('7', 230) + " Distro s"},
      {"exactly 255", "willing to call ", Repeat('7', 226), " Distro sites",
       "willing to call " + Repeat('7', 226) + " Distro sites"},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    host = pc::HeadlessHost();
    Current = c;
    EXPECT_EQ(Run(WriteCurrentRecord).exitCode, 0);
    EXPECT_EQ(FileContent("RECORD.KUV"), c.line + "\r\n\r\n\r\n");
  }
}

bool OpenedBefore, OpenedAfter;
void CreateOverAnEarlierFile() {
  OpenedBefore = ApplicationFileOpened();
  CreateApplicationFile("ANSIAPP.KUV");
  OpenedAfter = ApplicationFileOpened();
  WriteRecord("Their Alias:       ", MakeShortString("Second"));
}

TEST_F(ApplicationFileTest, CreatingEmptiesTheFileOfThatNameInAnyCase) {
  std::ofstream("ansiapp.kuv") << "Their Alias:       First and a longer earlier record\r\n\r\n";
  EXPECT_EQ(Run(CreateOverAnEarlierFile).exitCode, 0);
  EXPECT_FALSE(OpenedBefore);
  EXPECT_TRUE(OpenedAfter);
  EXPECT_EQ(Names(), std::vector<std::string>{"ansiapp.kuv"});
  EXPECT_EQ(FileContent("ansiapp.kuv"), "Their Alias:       Second\r\n\r\n");
}

void RunAnsiArtist() {
  RunQuestionnaire(1);
}

int BrokenRole;
void RunBrokenRole() {
  RunQuestionnaire(BrokenRole);
}

TEST_F(ApplicationFileTest, BreakKeepsEveryAnswerGiven) {
  struct Case {
    int role;
    const char* workingName;
    std::initializer_list<std::string_view> answers;
    std::string kept;
  } cases[] = {
      {1,
       "ANSIAPP.KUV",
       {"3 years", "4"},
       "Length of time drawing ansi:   3 years\r\n\r\namount produced a month:       4\r\n\r\n"},
      // The board's records stand together in the file, but none waits for the others.
      {5,
       "DiSTAPP.KuV",
       {"Dark Star", "555-0199"},
       "Their Boards Name Is:     Dark Star\r\n\r\nTheir Boards Number Is:   555-0199\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workingName);
    // The applicant breaks off while the next question waits for its answer.
    host = pc::HeadlessHost();
    host.TypeAhead(Answers(c.answers));
    host.BreakAt(pc::Milliseconds(100'000));
    BrokenRole = c.role;
    pc::ProgramResult result = Run(RunBrokenRole);
    EXPECT_TRUE(result.brokeOff);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(FileContent(c.workingName), c.kept);
  }
}

std::vector<uint16_t> AnsiArtistAnswers() {
  return Answers({"3 years", "4", "8", "yes", "Shaded", "colours", "", "Abcdefg", "John Smith",
                  "555-1234", "The Board", "none", "ACiD"});
}

TEST_F(ApplicationFileTest, FailuresEndTheProgramWithTheirDosCode) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int code;
    int endMs;  // when the program stopped
  } cases[] = {
      // Root writes into any folder, so a directory in the way stands for a refused create.
      {"a directory in the way", [] { std::filesystem::create_directory("ANSIAPP.KUV"); }, 5, 0},
      {"a full disk", [] { std::filesystem::create_symlink("/dev/full", "ANSIAPP.KUV"); }, 101,
       12850 + 3500},  // the opening and the first question
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host = pc::HeadlessHost();
    std::filesystem::remove_all("ANSIAPP.KUV");
    c.prepare();
    host.TypeAhead(AnsiArtistAnswers());
    pc::ProgramResult result = Run(RunAnsiArtist);
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_FALSE(result.brokeOff);
    EXPECT_NE(result.runTimeError.find(std::to_string(c.code)), std::string::npos)
        << result.runTimeError;
    EXPECT_EQ(Milliseconds(host.Now()), c.endMs);
  }
}

TEST_F(ApplicationFileTest, ReadOnlyFolderIsAccessDenied) {
  std::filesystem::create_directory("locked");
  chmod("locked", 0555);
  std::filesystem::current_path("locked");
  if (std::ofstream("probe")) {
    std::filesystem::remove("probe");
    std::filesystem::current_path(dir_);
    chmod("locked", 0755);
    GTEST_SKIP() << "this user writes into read-only folders; the directory case stands in";
  }
  host.TypeAhead(AnsiArtistAnswers());
  pc::ProgramResult result = Run(RunAnsiArtist);
  std::filesystem::current_path(dir_);
  chmod("locked", 0755);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.runTimeError, "Run-time error 5: file access denied.");
  EXPECT_TRUE(std::filesystem::is_empty("locked"));
}

}  // namespace
