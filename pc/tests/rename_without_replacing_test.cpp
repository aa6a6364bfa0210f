// The rename where the file system has no RENAME_NOREPLACE: a hard link to the new name, then
// the old name removed. The system calls fail here on the test's word: this program's own
// definitions of them stand in front of the C library's, and pass through to the kernel unless
// told to fail.
#include "pc/rename_without_replacing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pc/command_interpreter.h"
#include "testing/file_contents.h"
#include "testing/temporary_folder.h"

namespace {

bool NoReplaceUnsupported = false;
int LinkError = 0;              // the errno a link fails with; 0 lets it through
std::vector<int> UnlinkErrors;  // the errno of each next unlink, in order; 0 lets it through

int Fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) noexcept {
  if (NoReplaceUnsupported) return Fail(EINVAL);
  return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int link(const char* from, const char* to) noexcept {
  if (LinkError != 0) return Fail(LinkError);
  return static_cast<int>(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int unlink(const char* name) noexcept {
  if (!UnlinkErrors.empty()) {
    int error = UnlinkErrors.front();
    UnlinkErrors.erase(UnlinkErrors.begin());
    if (error != 0) return Fail(error);
  }
  return static_cast<int>(syscall(SYS_unlinkat, AT_FDCWD, name, 0));
}

namespace pc {

using testing::FileContents;
using testing::TemporaryFolder;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Each way the fallback can go leaves the file under exactly one name, the old one when it cannot
// finish, and a failure is told with its own errno; after the first failure nothing more is tried
// but taking back the new name. Only when that fails too is the file under both, and it says so;
// the command interpreter's message tells each apart.
TEST(RenameWithoutReplacing, TheFallbackLeavesOneNameOrSaysItLeftBoth) {
  struct Case {
    const char* what;
    int linkError;
    std::vector<int> unlinkErrors;
    RenameResult result;
    int error;
    std::vector<std::string> names;
    const char* message;
  } cases[] = {
      {"all goes well", 0, {}, RenameResult::Renamed, 0, {"NEW.KUV", "other.kuv"}, ""},
      {"the link fails", EPERM, {}, RenameResult::NotRenamed, EPERM, {"OLD.KUV", "other.kuv"},
       "Duplicate file name or file not found\r\n"},
      {"removing the old name fails", 0, {EBUSY}, RenameResult::NotRenamed, EBUSY,
       {"OLD.KUV", "other.kuv"}, "Duplicate file name or file not found\r\n"},
      {"neither name can be removed", 0, {EPERM, EPERM}, RenameResult::UnderBothNames, EPERM,
       {"NEW.KUV", "OLD.KUV", "other.kuv"},
       "Cannot remove the old name: the file now has both names\r\n"},
  };
  for (const Case& c : cases) {
    for (bool command : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (command ? ", by the command interpreter" : ""));
      TemporaryFolder folder;
      std::ofstream("OLD.KUV") << "answers";
      std::ofstream("other.kuv") << "someone else's";
      NoReplaceUnsupported = true;
      LinkError = c.linkError;
      UnlinkErrors = c.unlinkErrors;
      errno = 0;
      std::string message;
      RenameResult result = RenameResult::NotRenamed;
      if (command) {
        CarryOut({"/C", "REN", "OLD.KUV", "NEW.KUV"}, message);
      } else {
        result = RenameWithoutReplacing("OLD.KUV", "NEW.KUV");
      }
      int error = errno;
      EXPECT_TRUE(UnlinkErrors.empty()) << "every failure asked for was met";
      NoReplaceUnsupported = false;
      LinkError = 0;
      UnlinkErrors.clear();
      if (command) {
        EXPECT_EQ(message, c.message);
      } else {
        EXPECT_EQ(result, c.result);
        if (result != RenameResult::Renamed) {
          EXPECT_EQ(error, c.error);
        }
      }
      EXPECT_EQ(Names(), c.names);
      EXPECT_EQ(FileContents(c.names[0]), "answers");
      // A taken name is never replaced, and nothing is left behind.
      NoReplaceUnsupported = true;
      EXPECT_EQ(RenameWithoutReplacing(c.names[0], "other.kuv"), RenameResult::NotRenamed);
      EXPECT_EQ(errno, EEXIST);
      NoReplaceUnsupported = false;
      EXPECT_EQ(Names(), c.names);
      EXPECT_EQ(FileContents("other.kuv"), "someone else's");
    }
  }
}

}  // namespace
}  // namespace pc
