// The programs of the pack as a user starts them with options, before any terminal is needed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "testing/file_contents.h"
#include "testing/temporary_folder.h"

namespace applygen {

namespace {

using testing::FileContents;

struct Ran {
  // Set to -1 when the command did not exit normally, a value that none of the expected statuses
  // matches.
  int status;
  std::string out, err;
};

// The arguments go to the shell unquoted, so spaces split them: "one.ans two.ans" arrives as two
// arguments. Input comes from /dev/null, so a program that reads it meets the end at once instead
// of waiting. The next call overwrites out and err in the current directory, so both are read
// before returning.
Ran RunPacked(const std::string& program, const std::string& arguments) {
  std::string command =
      std::string(KUV_PACK_DIR) + "/" + program + " " + arguments + " </dev/null >out 2>err";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileContents("out"), FileContents("err")};
}

TEST(CommandLine, EveryProgramTakesHelpAndVersionAndRefusesWhatItDoesNotKnow) {
  testing::TemporaryFolder folder;
  for (const char* program : {"applygen", "newsview", "command"}) {
    SCOPED_TRACE(program);
    Ran help = RunPacked(program, "--help");
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can only match at the front, so this checks how the help
    // begins and leaves the rest free.
    EXPECT_EQ(help.out.rfind("Usage: " + std::string(program) + " ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    Ran version = RunPacked(program, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind(std::string(program) + " (KuV release pack) ", 0), 0u);
    for (const char* mistake : {"--bogus", "-v"}) {
      Ran wrong = RunPacked(program, mistake);
      EXPECT_EQ(wrong.status, 2);
      EXPECT_EQ(wrong.out, "");
      EXPECT_EQ(wrong.err, std::string(program) + ": unknown option '" + mistake + "' (see " +
                               program + " --help)\n");
    }
  }
  Ran extra = RunPacked("newsview", "one.ans two.ans");
  EXPECT_EQ(extra.status, 2);
  // The first quote in the message must open on the second file name, the argument that is one too
  // many.
  EXPECT_EQ(extra.err.find("two.ans"), extra.err.find('\'') + 1) << extra.err;
  Ran noFolder = RunPacked("applygen", "--apply-dir missing");
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_EQ(noFolder.err,
            "applygen: cannot use 'missing' as the application folder: No such file or "
            "directory\n");
  // An art file named on the command line is checked before the news plays.
  struct {
    const char* argument;
    const char* error;
  } const artFiles[] = {{"NOPE.ANS", "'NOPE.ANS': file not found"},
                        {".", "'.': file access denied"}};
  for (const auto& art : artFiles) {
    Ran named = RunPacked("newsview", art.argument);
    EXPECT_EQ(named.status, 2);
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(named.err, std::string("newsview: cannot read the art file ") + art.error + "\n");
  }
  // The interpreter's own command line is not taken for options.
  std::ofstream("old.kuv") << "x";
  // The new name starts with a dash, as the refused -v does, yet it must arrive as a file name.
  EXPECT_EQ(RunPacked("command", "/C REN old.kuv -new.kuv").status, 0);
  EXPECT_EQ(FileContents("-new.kuv"), "x");
}

}  // namespace

}  // namespace applygen
