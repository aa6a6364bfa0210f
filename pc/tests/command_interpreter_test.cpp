/*
 * Runs the interpreter's REN through CarryOut on real files and compares the exit status, the
 * message and what the folder holds afterwards. The fixture makes a fresh temporary folder the
 * current one for each test, so the bare names in the commands and in the file helpers mean the
 * same files.
 */
#include "pc/command_interpreter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pc {

namespace fs = std::filesystem;

namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/command_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Step out before deleting: the current folder belongs to the whole process, and the next
    // SetUp could not read a current folder that is gone.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  static void MakeFile(const std::string& name, const std::string& content) {
    std::ofstream(name) << content;
  }
  static std::string Content(const std::string& name) {
    std::ifstream in(name);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static int Run(std::vector<std::string> words, std::string& message) {
    return CarryOut(words, message);
  }
  fs::path dir_, previous_;
};

// The old name matches in any case, while the new one is stored exactly as typed.
TEST_F(CommandLineTest, RenamesFileNamedInAnotherCase) {
  MakeFile("DiSTAPP.KuV", "records");
  std::string message;
  EXPECT_EQ(Run({"/C", "REN", "DISTAPP.KUV", "Abdist.kuv"}, message), 0);
  EXPECT_EQ(message, "");
  EXPECT_FALSE(fs::exists("DiSTAPP.KuV"));
  EXPECT_EQ(Content("Abdist.kuv"), "records");
}

// Linux would keep ABANSI.KUV and Abansi.kuv as two files, so a plain rename would succeed here;
// the refusal must leave both files as they were.
TEST_F(CommandLineTest, NeverReplacesAFileOfTheNewNameInAnyCase) {
  MakeFile("ANSIAPP.KUV", "second");
  MakeFile("ABANSI.KUV", "first");
  std::string message;
  EXPECT_EQ(Run({"/c", "ren", "ansiapp.kuv", "Abansi.kuv"}, message), 1);
  EXPECT_EQ(message, "Duplicate file name or file not found\r\n");
  EXPECT_EQ(Content("ANSIAPP.KUV"), "second");
  EXPECT_EQ(Content("ABANSI.KUV"), "first");
  EXPECT_FALSE(fs::exists("Abansi.kuv"));
}

TEST_F(CommandLineTest, MissingFileIsReported) {
  std::string message;
  EXPECT_EQ(Run({"/C", "REN", "CODEAPP.KUV", "code.kuv"}, message), 1);
  EXPECT_EQ(message, "Duplicate file name or file not found\r\n");
  EXPECT_FALSE(fs::exists("code.kuv"));
}

// At most eight characters, then optionally a dot and one to three more: Abcdefghi has nine and
// kuvx four, so both are refused.
TEST_F(CommandLineTest, NewNameMustBeAShortName) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"Abcdsket.kuv", true},   {"ansi.kuv", true},   {"A-_1.k", true},    {"NOEXT", true},
      {"Abcdefghi.kuv", false}, {"Abcd.kuvx", false}, {".kuv", false},     {"abc.", false},
      {"a.b.c", false},         {"a+b.kuv", false},   {"a*.kuv", false},   {"dir/a.kuv", false},
      {"a\\b.kuv", false},      {"", false},          {"a\tb.kuv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile("WORK.KUV", "x");
    std::string message;
    int status = Run({"/C", "REN", "WORK.KUV", c.name}, message);
    EXPECT_EQ(IsValidShortName(c.name), c.valid);
    EXPECT_EQ(status, c.valid ? 0 : 1);
    EXPECT_EQ(fs::exists("WORK.KUV"), !c.valid);
    EXPECT_EQ(message, c.valid ? "" : "Invalid filename or file not found\r\n");
    // The file now bears the new name if the rename went through, else the old one; removing it
    // leaves the folder empty for the next case.
    fs::remove(c.valid ? c.name : "WORK.KUV");
  }
}

// Without a leading /C nothing is carried out and the status is 0, even for a well-formed REN.
TEST_F(CommandLineTest, OtherCommandLines) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* message;
  } cases[] = {
      {{"/C", "DEL", "X.KUV"}, 1, "Bad command or file name\r\n"},
      {{"/C", "REN", "X.KUV"}, 1, "Required parameter missing\r\n"},
      {{"/C", "REN", "X.KUV", "Y.KUV", "Z.KUV"}, 1, "Too many parameters\r\n"},
      {{}, 0, ""},
      {{"REN", "X.KUV", "Y.KUV"}, 0, ""},
  };
  MakeFile("X.KUV", "x");
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(Run(c.words, message), c.status);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(fs::exists("X.KUV"));
  }
}

}  // namespace

}  // namespace pc
