#include "applygen/applicant.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "applygen/application_file.h"
#include "applygen/application_notice.h"
#include "applygen/application_rename.h"
#include "applygen/node_names.h"
#include "applygen/questionnaire.h"
#include "applygen/tests/question_screen.h"
#include "pc/machine.h"

namespace applygen {

using toolkit::MakeShortString;

namespace {

using question_screen::Answers;
using question_screen::QuestionScreenTest;

const std::string ShippedInterpreter = std::string(KUV_PACK_DIR) + "/command";

int Role;
std::string WorkingName;
// What the program flow does around the applicant questions.
void ApplyAndRename() {
  CreateApplicationFile(WorkingName);
  WriteRecord("Length of time drawing ansi:   ", MakeShortString("3 years"));
  AskApplicantQuestions();
  CloseApplicationFile();
  RenameApplicationFile(Role);
}

class ApplicantTest : public QuestionScreenTest {
 protected:
  void SetUp() override {
    QuestionScreenTest::SetUp();
    char pattern[] = "/tmp/applygen_recorder.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    recorderDir_ = pattern;
  }
  void TearDown() override {
    std::filesystem::remove_all(recorderDir_);
    QuestionScreenTest::TearDown();
  }

  pc::ProgramResult Apply(int role, const std::string& workingName, std::string_view alias) {
    host = hosts::HeadlessHost();
    host.TypeAhead(Answers({alias, "John Smith", "555-1234", "The Board", "none", "ACiD"}));
    Role = role;
    WorkingName = workingName;
    return Run(ApplyAndRename);
  }

  void UseShippedInterpreter() {
    ASSERT_TRUE(std::filesystem::exists(ShippedInterpreter))
        << "build the command target: " << ShippedInterpreter;
    setenv("COMSPEC", ShippedInterpreter.c_str(), 1);
  }
  // An interpreter that only notes the arguments it was given, one a line.
  void UseRecorder() {
    std::string script = (recorderDir_ / "interpreter").string();
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                          << (recorderDir_ / "ran").string() << "\n";
    chmod(script.c_str(), 0755);
    setenv("COMSPEC", script.c_str(), 1);
  }
  bool RecorderRan() const { return std::filesystem::exists(recorderDir_ / "ran"); }
  std::string Recorded() const { return FileContent((recorderDir_ / "ran").string()); }

  std::filesystem::path recorderDir_;
};

TEST_F(ApplicantTest, FileGetsTheAliasPrefixAndTheRoleSuffix) {
  UseShippedInterpreter();
  struct Case {
    int role;
    const char* workingName;
    std::string_view alias;
    const char* finalName;
  } cases[] = {
      {7, "SKETCAPP.KUV", "Abcdefg", "Abcdsket.kuv"},
      {1, "ANSIAPP.KUV", "Ab", "Abansi.kuv"},
      {1, "ANSIAPP.KUV", "", "ansi.kuv"},
      {3, "VGARIPAP.KUV", "Z-_9", "Z-_9VGRI.kuv"},
      // Only the first four characters count, whatever follows them.
      {5, "DiSTAPP.KuV", "Ab_-. &x", "Ab_-dist.kuv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finalName);
    for (const auto& name : Names()) std::filesystem::remove(name);
    EXPECT_EQ(Apply(c.role, c.workingName, c.alias).exitCode, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{c.finalName});
    EXPECT_EQ(ApplicationNotice("/apps"),
              "Your application is " + std::string(c.finalName) + " in /apps.\n");
    // The record keeps the whole alias after the empty line that ends the role's records.
    EXPECT_NE(FileContent(c.finalName)
                  .find("3 years\r\n\r\n\r\nTheir Alias:       " + std::string(c.alias) + "\r\n"),
              std::string::npos);
  }
}

// The command names the file as it was created, the distribution site's in capitals.
TEST_F(ApplicantTest, EachRoleRunsItsRenameCommand) {
  UseRecorder();
  const char* workingNames[] = {"ANSIAPP.KUV", "CODEAPP.KUV",  "VGARIPAP.KUV", "COMPAPP.KUV",
                                "DiSTAPP.KuV", "COURIAPP.KUV", "SKETCAPP.KUV"};
  const char* tails[] = {
      "ANSIAPP.KUV\nAbcdansi.kuv\n",  "CODEAPP.KUV\nAbcdcode.kuv\n", "VGARIPAP.KUV\nAbcdVGRI.kuv\n",
      "COMPAPP.KUV\nAbcdcomp.kuv\n",  "DISTAPP.KUV\nAbcddist.kuv\n", "COURIAPP.KUV\nAbcdcour.kuv\n",
      "SKETCAPP.KUV\nAbcdsket.kuv\n",
  };
  for (int role = 1; role <= 7; ++role) {
    SCOPED_TRACE(role);
    std::filesystem::remove(recorderDir_ / "ran");
    Apply(role, workingNames[role - 1], "Abcdefg");
    EXPECT_EQ(Recorded(), std::string("/C\nREN\n") + tails[role - 1]);
  }
}

TEST_F(ApplicantTest, AliasThatCouldChangeTheCommandRunsNothing) {
  UseRecorder();
  for (std::string_view alias : {"Ab c", "A.bc", "A&bc", "Ab|c", ">abc", "ab/c", "-/C "}) {
    SCOPED_TRACE(alias);
    std::filesystem::remove("ANSIAPP.KUV");
    EXPECT_EQ(Apply(1, "ANSIAPP.KUV", alias).exitCode, 0);
    EXPECT_FALSE(RecorderRan());
    EXPECT_EQ(Names(), std::vector<std::string>{"ANSIAPP.KUV"});
    // The alias itself never reaches the terminal: it may hold anything.
    EXPECT_EQ(ApplicationNotice("/apps"),
              "Your application is kept as ANSIAPP.KUV in /apps: the first four characters of "
              "the alias can't be used in a file name.\n");
  }
}

TEST_F(ApplicantTest, SecondApplicantWithTheSamePrefixKeepsTheWorkingName) {
  UseShippedInterpreter();
  Apply(1, "ANSIAPP.KUV", "Abcdefg");
  std::string first = FileContent("Abcdansi.kuv");
  // The earlier file differs in case only; names match without regard to it.
  std::filesystem::rename("Abcdansi.kuv", "ABCDANSI.KUV");
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "Abcdxyz").exitCode, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ABCDANSI.KUV", "ANSIAPP.KUV"}));
  EXPECT_EQ(FileContent("ABCDANSI.KUV"), first);
  EXPECT_NE(FileContent("ANSIAPP.KUV").find("Abcdxyz"), std::string::npos);
  // The interpreter's own message shows on the question screen.
  EXPECT_NE(Screen().find("Duplicate file name or file not found"), std::string::npos);
  EXPECT_EQ(ApplicationNotice("/apps"),
            "Your application is kept as ANSIAPP.KUV in /apps: Abcdansi.kuv was already taken.\n");
}

// Neither a skipped nor a refused rename loses the application left under the working name: the
// next run for the role keeps it under a numbered extension, byte for byte, and says so.
TEST_F(ApplicantTest, ApplicationsLeftUnderTheWorkingNameAreAllKept) {
  UseShippedInterpreter();
  std::ofstream("ANSIAPP.002") << "someone else's";
  std::ofstream("ansiapp.003") << "and another, in lower case";
  Apply(1, "ANSIAPP.KUV", "A.bc");
  std::string skipped = FileContent("ANSIAPP.KUV");
  Apply(1, "ANSIAPP.KUV", "Abcdefg");
  std::string renamed = FileContent("Abcdansi.kuv");
  EXPECT_EQ(ApplicationNotice("/apps"),
            "Your application is Abcdansi.kuv in /apps. The earlier ANSIAPP.KUV is now "
            "ANSIAPP.001.\n");
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "Abcdxyz").exitCode, 0);
  std::string refused = FileContent("ANSIAPP.KUV");
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "Zyx").exitCode, 0);
  EXPECT_EQ(ApplicationNotice("/apps"),
            "Your application is Zyxansi.kuv in /apps. The earlier ANSIAPP.KUV is now "
            "ANSIAPP.004.\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"ANSIAPP.001", "ANSIAPP.002", "ANSIAPP.004",
                                               "Abcdansi.kuv", "Zyxansi.kuv", "ansiapp.003"}));
  EXPECT_EQ(FileContent("ANSIAPP.001"), skipped);
  EXPECT_EQ(FileContent("ANSIAPP.002"), "someone else's");
  EXPECT_EQ(FileContent("ansiapp.003"), "and another, in lower case");
  EXPECT_EQ(FileContent("ANSIAPP.004"), refused);
  EXPECT_EQ(FileContent("Abcdansi.kuv"), renamed);
  EXPECT_NE(skipped.find("A.bc"), std::string::npos);
  EXPECT_NE(refused.find("Abcdxyz"), std::string::npos);
}

TEST_F(ApplicantTest, NoInterpreterLeavesTheWorkingName) {
  for (const char* comspec : {"", "/nonexistent/command"}) {
    SCOPED_TRACE(comspec);
    setenv("COMSPEC", comspec, 1);
    std::filesystem::remove("CODEAPP.KUV");
    EXPECT_EQ(Apply(2, "CODEAPP.KUV", "Abcdefg").exitCode, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"CODEAPP.KUV"});
    EXPECT_EQ(ApplicationNotice("/apps"),
              "Your application is kept as CODEAPP.KUV in /apps: there is no command interpreter "
              "to rename it (see COMSPEC).\n");
  }
}

TEST_F(ApplicantTest, InterpreterThatRenamesNothingIsToldApart) {
  UseRecorder();
  EXPECT_EQ(Apply(4, "COMPAPP.KUV", "Abcdefg").exitCode, 0);
  EXPECT_TRUE(RecorderRan());
  EXPECT_EQ(ApplicationNotice("/apps"),
            "Your application is kept as COMPAPP.KUV in /apps: the command interpreter did not "
            "rename it to Abcdcomp.kuv.\n");
}

// The rename is run only while the working name is still this run's own file; whatever holds it
// by then (another file, a link to the file itself) is left as it is, and the notice says so.
TEST_F(ApplicantTest, AWorkingNameThatNoLongerHoldsTheFileRenamesNothing) {
  UseRecorder();
  struct Case {
    const char* what;
    void (*replace)();
  } cases[] = {
      {"another file", [] { std::ofstream("ANSIAPP.KUV") << "someone else's"; }},
      {"a link to the file", [] { std::filesystem::create_symlink("moved.kuv", "ANSIAPP.KUV"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : Names()) std::filesystem::remove(name);
    host = hosts::HeadlessHost();
    host.TypeAhead(Answers({"Abcdefg", "John Smith", "555-1234", "The Board", "none", "ACiD"}));
    static void (*replace)() = nullptr;
    replace = c.replace;
    Run([] {
      CreateApplicationFile("ANSIAPP.KUV");
      AskApplicantQuestions();
      CloseApplicationFile();
      std::filesystem::rename("ANSIAPP.KUV", "moved.kuv");
      replace();
      RenameApplicationFile(1);
    });
    EXPECT_FALSE(RecorderRan());
    EXPECT_EQ(Names(), (std::vector<std::string>{"ANSIAPP.KUV", "moved.kuv"}));
    EXPECT_NE(FileContent("moved.kuv").find("Abcdefg"), std::string::npos);
    EXPECT_EQ(ApplicationNotice("/apps"),
              "Your application was not renamed: ANSIAPP.KUV in /apps is no longer the file this "
              "run wrote.\n");
  }
}

// A run whose working name another live run held renames the numbered one it took.
TEST_F(ApplicantTest, ANumberedWorkingNameIsTheOneRenamed) {
  UseShippedInterpreter();
  std::ofstream("ANSIAPP.KUV") << "a live run's answers";
  int holder = open("ANSIAPP.KUV", O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "Abcdefg").exitCode, 0);
  close(holder);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ANSIAPP.KUV", "Abcdansi.kuv"}));
  EXPECT_EQ(FileContent("ANSIAPP.KUV"), "a live run's answers");
  EXPECT_NE(FileContent("Abcdansi.kuv").find("Abcdefg"), std::string::npos);
  EXPECT_EQ(ApplicationNotice("/apps"), "Your application is Abcdansi.kuv in /apps.\n");
}

// An interpreter whose rename fails half-way, leaving the file its new name as well as the old,
// ends the door's search for a free numbered name: the file is not linked under one name after
// another, and the notice names both.
TEST_F(ApplicantTest, ARenameThatFailsHalfWayStopsTheSearchForANumberedName) {
  struct NodeScope {
    explicit NodeScope(long node) { pc::Running().session.caller.node = node; }
    ~NodeScope() { pc::Running().session.caller.node = 0; }
  } node(12);
  std::string script = (recorderDir_ / "interpreter").string();
  std::ofstream(script) << "#!/bin/sh\nln \"$3\" \"$4\"\nexit 1\n";
  chmod(script.c_str(), 0755);
  setenv("COMSPEC", script.c_str(), 1);
  std::ofstream("Abcdansi.kuv") << "node1";
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "Abcdefg").exitCode, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ANSIAP12.KUV", "Abcdans1.kuv", "Abcdansi.kuv"}));
  EXPECT_EQ(FileContent("Abcdansi.kuv"), "node1");
  EXPECT_EQ(ApplicationNotice("/apps"),
            "Your application is Abcdans1.kuv in /apps, and still ANSIAP12.KUV too.\n");
}

// An interpreter of the user's that moves the file somewhere else than the final name: the notice
// does not say that it is kept under its working name.
TEST_F(ApplicantTest, AnInterpreterThatMovesTheFileAwayIsToldSo) {
  std::string script = (recorderDir_ / "interpreter").string();
  std::ofstream(script) << "#!/bin/sh\nmv \"$3\" elsewhere.kuv\n";
  chmod(script.c_str(), 0755);
  setenv("COMSPEC", script.c_str(), 1);
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "Abcdefg").exitCode, 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"elsewhere.kuv"});
  EXPECT_EQ(Application.renaming, Renaming::MovedAway);
  EXPECT_EQ(ApplicationNotice("/apps"),
            "Your application is no longer ANSIAPP.KUV in /apps: the command interpreter moved "
            "it, not to Abcdansi.kuv.\n");
}

TEST(NodeNames, TheNumberTakesTheStemsLastCharactersWhereThereIsNoRoom) {
  struct Case {
    const char* name;
    long number;
    const char* numbered;
  } cases[] = {
      {"ANSIAPP.KUV", 1, "ANSIAPP1.KUV"},    {"ANSIAPP.KUV", 12, "ANSIAP12.KUV"},
      {"VGARIPAP.KUV", 3, "VGARIPA3.KUV"},   {"Abcdcour.kuv", 999, "Abcdc999.kuv"},
      {"Abcour.kuv", 2, "Abcour2.kuv"},      {"DiSTAPP.KuV", 9999999, "D9999999.KuV"},
      {"ANSIansi.kuv", 123, "ANSIa123.kuv"},
  };
  for (const Case& c : cases) EXPECT_EQ(View(NumberedName(c.name, c.number)), c.numbered);
  // Working names write a number of three digits with four.
  const Case working[] = {
      {"ANSIAPP.KUV", 3, "ANSIAPP3.KUV"},    {"ANSIAPP.KUV", 12, "ANSIAP12.KUV"},
      {"ANSIAPP.KUV", 123, "ANSI0123.KUV"},  {"DiSTAPP.KuV", 999, "DiST0999.KuV"},
      {"ANSIAPP.KUV", 1234, "ANSI1234.KUV"}, {"DiSTAPP.KuV", 9999999, "D9999999.KuV"},
  };
  for (const Case& c : working) EXPECT_EQ(View(NumberedWorkingName(c.name, c.number)), c.numbered);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// No final name, numbered or not, can be a working name, whatever the alias: were one to be,
// it would be so for the alias prefix that is the working name's own first characters, with the
// number that ends it.
TEST(NodeNames, NoFinalNameIsEverAWorkingName) {
  const std::string_view workingNames[] = {"ANSIAPP.KUV", "CODEAPP.KUV", "VGARIPAP.KUV",
                                           "COMPAPP.KUV", "DiSTAPP.KuV", "COURIAPP.KUV",
                                           "SKETCAPP.KUV"};
  const std::string_view suffixes[] = {"ansi.kuv", "code.kuv", "VGRI.kuv", "comp.kuv",
                                       "dist.kuv", "cour.kuv", "sket.kuv"};
  std::vector<std::string> working;
  for (std::string_view name : workingNames) {
    working.emplace_back(name);
    for (long number = 1; number <= 9999; ++number)
      working.emplace_back(View(NumberedWorkingName(name, number)));
  }
  int collisions = 0;
  for (const std::string& name : working) {
    std::string_view stem = std::string_view(name).substr(0, name.find('.'));
    for (std::string_view suffix : suffixes) {
      for (size_t prefixLength = 0; prefixLength <= 4 && prefixLength <= stem.size();
           ++prefixLength) {
        std::string finalName = std::string(stem.substr(0, prefixLength)) + std::string(suffix);
        collisions += SameName(finalName, name);
        for (size_t digits = 1; digits <= 3; ++digits) {
          std::string_view tail = stem.substr(stem.size() - std::min(digits, stem.size()));
          if (tail.empty() || tail[0] == '0' ||
              tail.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
          collisions += SameName(View(NumberedName(finalName, std::stol(std::string(tail)))), name);
        }
      }
    }
  }
  EXPECT_EQ(collisions, 0);
  // As names were cut before, node 123's working name was the 123rd numbered final name.
  EXPECT_TRUE(
      SameName(View(NumberedName("ANSIansi.kuv", 123)), View(NumberedName("ANSIAPP.KUV", 123))));
}

// In a door, the caller's node is in the working name, and a taken final name gives the first
// free numbered one, also when another node takes that one between the look and the rename.
TEST_F(ApplicantTest, ADoorsApplicationTakesAFreeNumberedNameAndOverwritesNothing) {
  struct NodeScope {
    explicit NodeScope(long node) { pc::Running().session.caller.node = node; }
    ~NodeScope() { pc::Running().session.caller.node = 0; }
  } node(12);
  // The interpreter of a board where a caller on another node takes Abcdans2.kuv just before
  // this caller's rename to it.
  std::string script = (recorderDir_ / "interpreter").string();
  std::ofstream(script) << "#!/bin/sh\n[ \"$4\" = Abcdans2.kuv ] && [ ! -e Abcdans2.kuv ] && "
                           "printf node3 > Abcdans2.kuv\nexec "
                        << ShippedInterpreter << " \"$@\"\n";
  chmod(script.c_str(), 0755);
  setenv("COMSPEC", script.c_str(), 1);
  std::ofstream("Abcdansi.kuv") << "node1";
  std::ofstream("ABCDANS1.KUV") << "node2";
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "Abcdefg").exitCode, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ABCDANS1.KUV", "Abcdans2.kuv", "Abcdans3.kuv",
                                               "Abcdansi.kuv"}));
  EXPECT_EQ(FileContent("Abcdansi.kuv"), "node1");
  EXPECT_EQ(FileContent("ABCDANS1.KUV"), "node2");
  EXPECT_EQ(FileContent("Abcdans2.kuv"), "node3");
  EXPECT_NE(FileContent("Abcdans3.kuv").find("Abcdefg"), std::string::npos);
  EXPECT_EQ(ApplicationNotice("/apps"), "Your application is Abcdans3.kuv in /apps.\n");
  // A rename that could not happen leaves the file under the node's own working name.
  EXPECT_EQ(Apply(1, "ANSIAPP.KUV", "A.bc").exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists("ANSIAP12.KUV"));
  EXPECT_EQ(ApplicationNotice("/apps"),
            "Your application is kept as ANSIAP12.KUV in /apps: the first four characters of "
            "the alias can't be used in a file name.\n");
}

}  // namespace

}  // namespace applygen
