// The compiler as the build runs it: a bad script stops the build with the file and line named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "testing/file_contents.h"
#include "testing/temporary_folder.h"

namespace tools::scriptc {

namespace {

using testing::FileContents;

TEST(ScriptcProgram, RefusesAScriptNamingFileAndLine) {
  testing::TemporaryFolder folder;
  const std::filesystem::path& dir = folder.Path();
  std::filesystem::path script = dir / "news.txt", table = dir / "News.cpp",
                        errors = dir / "errors.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the tool reads it.
  std::ofstream(script) << "# news\nfirst\n" << std::string(42, 'x') << "\n";
  std::string command = std::string(KUV_SCRIPTC) + " '" + script.string() + "' '" +
                        table.string() + "' News 2>'" + errors.string() + "'";
  int status = std::system(command.c_str());
  // std::system returns a wait status, and WEXITSTATUS has a meaning only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(FileContents(errors), script.string() +
                                  ":3: the line is 42 characters long, and the page's closing "
                                  "blank makes 43; a page's last line holds 41\n");
  // The tool opens its output after compiling, so a refused script must leave no table behind.
  EXPECT_FALSE(std::filesystem::exists(table));
}

}  // namespace

}  // namespace tools::scriptc
