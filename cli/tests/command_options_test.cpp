/*
 * Checks what the parser stores, prints and returns for good arguments, for help and version, and
 * for mistakes, through the overload without host options. Each case goes through one helper that
 * clears the shared options, captures both output streams and hands everything back as one
 * outcome.
 */
#include "cli/command_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

// The constant table below holds the addresses of these two, which therefore need static storage.
// Being shared, they would carry values from one case into the next if they were not reset.
std::optional<std::string> Folder, Quiet;
constexpr CommandOption Options[] = {
    {"--folder", "DIR", "where to work", &Folder},
    {"--quiet", "", "say less", &Quiet},
};
constexpr CommandLine Line = {"prog", "Does a thing.", "[FILE]", 1, Options};

struct Outcome {
  int status;
  std::vector<std::string> operands;
  std::string out, err;
};

// The words are taken by value because the parser wants pointers to mutable characters, which stay
// valid until this returns. The program's name is not among them.
Outcome Read(std::vector<std::string> words) {
  Folder.reset();
  Quiet.reset();
  std::vector<char*> arguments;
  for (std::string& w : words) arguments.push_back(w.data());
  Outcome outcome;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  outcome.status = ReadCommandLine(Line, arguments, outcome.operands);
  outcome.out = testing::internal::GetCapturedStdout();
  outcome.err = testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(CommandOptions, ValuesSwitchesAndOperands) {
  Outcome o = Read({"--folder", "a b", "--quiet", "art.ans"});
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(Folder, "a b");
  EXPECT_EQ(Quiet, "");
  EXPECT_EQ(o.operands, std::vector<std::string>{"art.ans"});
  EXPECT_EQ(o.out + o.err, "");

  o = Read({"--folder=x=y"});
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(Folder, "x=y");
  EXPECT_FALSE(Quiet);
  EXPECT_TRUE(o.operands.empty());

  // After "--", or after the first operand, a dash begins an operand.
  for (std::vector<std::string> words :
       {std::vector<std::string>{"--", "--quiet"}, std::vector<std::string>{"-"}}) {
    o = Read(words);
    EXPECT_EQ(o.status, -1);
    EXPECT_FALSE(Quiet);
    EXPECT_EQ(o.operands, std::vector<std::string>{words.back()});
  }
}

// The short forms as the long ones; the help names both, and every option.
TEST(CommandOptions, HelpAndVersionPrintAndEndWithSuccess) {
  for (const char* asked : {"--help", "-h"}) {
    SCOPED_TRACE(asked);
    // The unknown option after the request would give status 2 if it were read, so a 0 shows that
    // reading stopped at help.
    Outcome help = Read({asked, "--bogus"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(help.out.rfind("Usage: prog [OPTION]... [FILE]\nDoes a thing.\n", 0), 0u)
        << help.out;
    for (const char* line :
         {"--folder DIR", "where to work", "--quiet", "-h, --help", "-V, --version"})
      EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  for (const char* asked : {"--version", "-V"}) {
    SCOPED_TRACE(asked);
    Outcome version = Read({asked});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "prog (KuV release pack) " + std::string(PackVersion()) + "\n");
  }
  EXPECT_FALSE(PackVersion().empty());
}

TEST(CommandOptions, MistakesGetOneLineAndStatusTwo) {
  // The words quoted back may hold control characters: they show as '?'.
  const std::vector<std::string> mistakes[] = {
      {"--bogus"},    {"-x"},        {"--folder"},         {"--quiet=yes"},
      {"one", "two"}, {"--help=me"}, {"--\x1b]0;owned\a"}, {"one", "\x1b[2J"},
      {"-V=1"},       {"-v"},
  };
  for (const auto& words : mistakes) {
    SCOPED_TRACE(words[0]);
    Outcome o = Read(words);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("prog: ", 0), 0u) << o.err;
    // The first newline is also the last character, so the message is exactly one line.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_EQ(o.err.find_first_of("\x1b\a"), std::string::npos) << o.err;
  }
}

}  // namespace
}  // namespace cli
