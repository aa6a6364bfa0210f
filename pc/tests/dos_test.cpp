#include "pc/dos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "pc/machine.h"
#include "hosts/headless/headless_machine.h"
#include "testing/refused_system_call.h"
#include "testing/temporary_folder.h"

namespace pc {

using hosts::HeadlessMachine;
using testing::RefuseSystemCall;
using testing::TemporaryFolder;

namespace {

namespace fs = std::filesystem;

class DosFiles : public ::testing::Test {
 protected:
  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  TemporaryFolder folder_;
};

TEST_F(DosFiles, NamesMatchExistingFilesWithoutRegardToCase) {
  std::ofstream("Mixed.Kuv") << "old contents";
  fs::create_directory("Sub");
  std::ofstream("Sub/Inner.txt") << "x";
  EXPECT_EQ(ResolveDosName("MIXED.KUV"), "Mixed.Kuv");
  EXPECT_EQ(ResolveDosName("sub\\INNER.TXT"), "Sub/Inner.txt");
  EXPECT_EQ(ResolveDosName("new.kuv"), "new.kuv");

  // A create never empties a file, whatever the case it is named in.
  DosFile file;
  EXPECT_EQ(CreateNewFile("mixed.KUV", file), FileAlreadyExists);
  EXPECT_EQ(file.descriptor, -1);
  EXPECT_EQ(Contents("Mixed.Kuv"), "old contents");
  EXPECT_FALSE(fs::exists("mixed.KUV"));
  ASSERT_EQ(CreateNewFile("New.Kuv", file), DosOk);
  ASSERT_EQ(WriteFile(file, "new", 3), DosOk);
  ASSERT_EQ(CloseFile(file), DosOk);

  char buffer[16];
  size_t got = 0;
  ASSERT_EQ(OpenFileForReading("MIXED.kuv", file), DosOk);
  ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, got), DosOk);
  EXPECT_EQ(std::string(buffer, got), "old contents");
  ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, got), DosOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(CloseFile(file), DosOk);
  ASSERT_EQ(OpenFileForReading("NEW.KUV", file), DosOk);
  ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, got), DosOk);
  EXPECT_EQ(std::string(buffer, got), "new");
  ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, got), DosOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(CloseFile(file), DosOk);
  EXPECT_EQ(CloseFile(file), FileNotOpen);
}

// Linux may hold names that differ only in case: the one spelt exactly is taken, found without
// reading the folder, and a name spelt otherwise still finds its entry, also under an absolute
// path whose parts are partly exact.
TEST_F(DosFiles, ExactNamesWinOverNamesDifferingInCase) {
  fs::create_directory("Art");
  std::ofstream("Art/Logo.ans") << "mixed";
  std::ofstream("Art/LOGO.ANS") << "upper";
  std::ofstream("Art/Only.Ans") << "only";
  std::string here = fs::current_path().string();
  struct Case {
    std::string name, resolved;
  } cases[] = {
      {"Art\\Logo.ans", "Art/Logo.ans"},
      {"Art\\LOGO.ANS", "Art/LOGO.ANS"},
      {"ART\\Logo.ans", "Art/Logo.ans"},
      {"Art\\only.ans", "Art/Only.Ans"},
      {here + "/ART/ONLY.ANS", here + "/Art/Only.Ans"},
      {here + "/Art/Logo.ans", here + "/Art/Logo.ans"},
      {"Art\\Missing.ans", "Art/Missing.ans"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosName(c.name), c.resolved) << c.name;

  char buffer[8];
  size_t got = 0;
  DosFile file;
  ASSERT_EQ(OpenFileForReading("Art\\LOGO.ANS", file), DosOk);
  ASSERT_EQ(ReadFile(file, buffer, sizeof buffer, got), DosOk);
  EXPECT_EQ(std::string(buffer, got), "upper");
  EXPECT_EQ(CloseFile(file), DosOk);
}

TEST_F(DosFiles, FailuresCarryDosErrorCodes) {
  fs::create_directory("adir");
  DosFile file;
  EXPECT_EQ(OpenFileForReading("missing.kuv", file), FileNotFound);
  EXPECT_EQ(OpenFileForReading("nodir\\missing.kuv", file), PathNotFound);
  EXPECT_EQ(OpenFileForReading("adir", file), AccessDenied);
  EXPECT_EQ(CreateNewFile("adir", file), AccessDenied);
  EXPECT_EQ(CreateNewFile("ADIR", file), AccessDenied);
  EXPECT_EQ(CreateNewFile("nodir/new.kuv", file), PathNotFound);

  // A full disk: every write to /dev/full fails.
  file.descriptor = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(file.descriptor, 0);
  EXPECT_EQ(WriteFile(file, "x", 1), DiskWriteError);
  CloseFile(file);
}

// Only a regular file opens for reading; nothing else may keep the open or a read waiting.
TEST_F(DosFiles, AnythingButARegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("nowriter.kuv", 0600), 0);
  fs::create_symlink("/dev/zero", "zero.kuv");
  fs::create_symlink("/dev/tty", "tty.kuv");
  fs::create_symlink("/dev/null", "null.kuv");
  // Should the open wait for a writer, one comes after a while, so that the test fails, not hangs.
  std::thread writer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int fd = open("nowriter.kuv", O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
  for (const char* name : {"nowriter.kuv", "zero.kuv", "tty.kuv", "null.kuv"}) {
    SCOPED_TRACE(name);
    auto start = std::chrono::steady_clock::now();
    DosFile file;
    EXPECT_EQ(OpenFileForReading(name, file), AccessDenied);
    EXPECT_EQ(file.descriptor, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  }
  writer.join();
}

// Nor may a create wait for a FIFO's reader: the name is taken.
TEST_F(DosFiles, ACreateOverAFifoWithNoReaderIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo("noreader.kuv", 0600), 0);
  std::thread reader([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int fd = open("noreader.kuv", O_RDONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
  auto start = std::chrono::steady_clock::now();
  DosFile file;
  EXPECT_EQ(CreateNewFile("NOREADER.KUV", file), FileAlreadyExists);
  EXPECT_EQ(file.descriptor, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  reader.join();
}

TEST(DosEnvironment, NamesAreUpperCasedAndComspecDefaultsToTheShippedInterpreter) {
  unsetenv("COMSPEC");
  setenv("KUV_TEST_VALUE", "abc", 1);
  EXPECT_EQ(GetEnvironment("kuv_test_value"), "abc");
  EXPECT_EQ(GetEnvironment("KUV_NOT_SET"), "");
  EXPECT_EQ(GetEnvironment("comspec"), "C:\\COMMAND.COM");
  // Whatever the install folder's length, the default is a short DOS name for the interpreter.
  EXPECT_EQ(ProgramPath("c:\\command.com"), ShippedCommandInterpreter());
  EXPECT_EQ(ShippedCommandInterpreter().substr(ShippedCommandInterpreter().size() - 8), "/command");
  setenv("COMSPEC", "", 1);
  EXPECT_EQ(GetEnvironment("COMSPEC"), "");
  unsetenv("COMSPEC");
}

std::string ScreenRow(int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(CellAt(c, row)[0]);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST_F(DosFiles, ChildrenRunWithoutAShellAndPrintOntoTheScreen) {
  HeadlessMachine host;
  host.RunSteps([] {
    SetCursorPosition(4, 2);
    EXPECT_EQ(Execute("/bin/echo", "hello   world;  touch  hacked"), DosOk);
    EXPECT_EQ(ScreenRow(2), "    hello world; touch hacked");
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(CursorColumn(), 0);
    EXPECT_EQ(Execute("/nonexistent/program", ""), FileNotFound);
    EXPECT_EQ(Execute("", "x"), FileNotFound);
  });
  EXPECT_FALSE(fs::exists("hacked"));
}

// A relative program name (a COMSPEC of "command", say) names a file of the folder the program was
// started from, in any case, and never one of the folder it has changed to since, where a
// caller's files may be.
TEST(DosEnvironment, ARelativeProgramIsNeverTakenFromTheCurrentFolder) {
  const fs::path start = fs::current_path();
  const std::string name = "kuv_start_" + std::to_string(getpid());
  auto script = [](const fs::path& path, const char* says) {
    std::ofstream(path) << "#!/bin/sh\necho " << says << "\n";
    fs::permissions(path, fs::perms::owner_all);
  };
  script(start / name, "from the start folder");
  {
    TemporaryFolder folder;
    script(name, "from the current folder");
    script("other", "from the current folder");
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    EXPECT_EQ(ProgramPath(upper), (start / name).string());
    HeadlessMachine host;
    host.RunSteps([&] {
      EXPECT_EQ(Execute(upper, ""), DosOk);
      EXPECT_EQ(ScreenRow(0), "from the start folder");
      EXPECT_EQ(Execute("other", ""), FileNotFound);
      EXPECT_EQ(Execute(".\\OTHER", ""), FileNotFound);
      EXPECT_EQ(ScreenRow(1), "");
    });
  }
  fs::remove(start / name);
}

// Runs the steps in a process of its own in which pidfd_open fails with the error, as it does
// before Linux 5.3 (ENOSYS) or under a seccomp profile that refuses it; the process's exit code.
int WithoutPidfdOpen(int error, void (*steps)()) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!RefuseSystemCall(SYS_pidfd_open, error)) _exit(100);
    steps();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A child that prints after a while: the process's exit code says how it went (1: Execute failed,
// 2: its output is not on the screen).
void RunAChildThatTakesItsTime() {
  HeadlessMachine host;
  int code = DosOk;
  host.RunSteps([&] { code = Execute("/bin/sh", "child.sh"); });
  if (code != DosOk) _exit(1);
  if (ScreenRow(0) != "done") _exit(2);
}

// Without pidfd_open the child is waited for by SIGCHLD: it runs to its end, its output shown,
// instead of being killed at once.
TEST_F(DosFiles, ChildrenRunToTheirEndWithoutPidfdOpen) {
  std::ofstream("child.sh") << "sleep 0.2\necho done\n";
  for (int error : {ENOSYS, EPERM}) {
    SCOPED_TRACE(error);
    EXPECT_EQ(WithoutPidfdOpen(error, RunAChildThatTakesItsTime), 0);
  }
}

// The descriptors the process has open.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A folder lock held by a stranger is tried for a second and a half of the machine's waits: the
// names then go without it. A lock given up meanwhile is taken, and a break ends the wait, with
// nothing left open.
TEST_F(DosFiles, AStrangersFolderLockIsTriedBrieflyAndABreakEndsTheWait) {
  struct Case {
    const char* what;
    Nanoseconds releasedAt;  // Forever: the stranger keeps it
    Nanoseconds breakAt;     // Forever: no break
    bool locked;
    Nanoseconds waited;
  } cases[] = {
      {"the stranger keeps it", Forever, Forever, false, Milliseconds(1500)},
      {"the stranger lets go", Milliseconds(300), Forever, true, Milliseconds(300)},
      {"a break comes", Forever, Milliseconds(500), false, Milliseconds(500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int openBefore = OpenDescriptors();
    int stranger = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(stranger, LOCK_EX), 0);
    HeadlessMachine host;
    if (c.breakAt != Forever) host.BreakAt(c.breakAt);
    host.onAdvance = [&](Nanoseconds, Nanoseconds to) {
      if (to >= c.releasedAt && stranger >= 0) {
        close(stranger);
        stranger = -1;
      }
    };
    DosFile lock;
    bool returned = false;
    Nanoseconds waited = -1;
    ProgramResult result = host.RunSteps([&] {
      LockFolderNames(lock);
      returned = true;
      waited = Now();
    });
    if (c.breakAt != Forever) {
      EXPECT_TRUE(result.brokeOff);
      EXPECT_FALSE(returned);
      waited = host.Now();
    }
    EXPECT_EQ(lock.descriptor >= 0, c.locked);
    EXPECT_GE(waited, c.waited);
    EXPECT_LT(waited, c.waited + Milliseconds(30));
    if (lock.descriptor >= 0) {
      EXPECT_EQ(CloseFile(lock), DosOk);
    }
    if (stranger >= 0) close(stranger);
    EXPECT_EQ(OpenDescriptors(), openBefore);
  }
}

// Where the file system keeps no locks (ENOLCK, as some FUSE ones give), neither the folder nor the
// file is locked, at once and without a fault: the run goes on without them.
void LockWhereNoLocksAreKept() {
  HeadlessMachine host;
  host.RunSteps([] {
    DosFile folder, file;
    LockFolderNames(folder);
    if (folder.descriptor >= 0 || Now() != 0) _exit(1);
    if (CreateNewFile("NOLOCK.KUV", file) != DosOk) _exit(2);
    if (LockFile(file) != DosOk) _exit(3);
    if (WriteFile(file, "x", 1) != DosOk || CloseFile(file) != DosOk) _exit(4);
  });
}

TEST_F(DosFiles, AFileSystemWithoutLocksGoesWithoutThem) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!RefuseSystemCall(SYS_flock, ENOLCK)) _exit(100);
    LockWhereNoLocksAreKept();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents("NOLOCK.KUV"), "x");
}

// Past the file size limit (its signal ignored, as the programs' hosts do) a write fails as on a
// full disk, and the part of it that fitted is taken back: the records before it stay whole, and
// the next write goes where the failed one began.
TEST_F(DosFiles, AWriteThatFailsPartWayIsTakenBack) {
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{512, 512};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
    DosFile file;
    if (CreateNewFile("LIMITED.KUV", file) != DosOk) _exit(1);
    std::string record(300, 'a');
    if (WriteFile(file, record.data(), record.size()) != DosOk) _exit(2);
    record.assign(300, 'b');
    if (WriteFile(file, record.data(), record.size()) != DiskWriteError) _exit(3);
    if (WriteFile(file, "end", 3) != DosOk) _exit(4);
    _exit(CloseFile(file) == DosOk ? 0 : 5);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents("LIMITED.KUV"), std::string(300, 'a') + "end");
}

// DOS's rename: the old name in any case, never over a name taken in any case or by a folder.
TEST_F(DosFiles, RenameNeverReplacesAndFileExistsMeansAFile) {
  std::ofstream("Old.Kuv") << "old";
  std::ofstream("taken.001") << "taken";
  fs::create_directory("folder.002");
  EXPECT_TRUE(FileExists("OLD.KUV"));
  EXPECT_FALSE(FileExists("folder.002"));
  EXPECT_FALSE(FileExists("none.kuv"));
  EXPECT_EQ(RenameFile("OLD.KUV", "TAKEN.001"), FileAlreadyExists);
  EXPECT_EQ(RenameFile("OLD.KUV", "FOLDER.002"), FileAlreadyExists);
  EXPECT_EQ(RenameFile("none.kuv", "NEW.003"), FileNotFound);
  EXPECT_EQ(Contents("taken.001"), "taken");
  EXPECT_EQ(RenameFile("old.kuv", "NEW.003"), DosOk);
  EXPECT_EQ(Contents("NEW.003"), "old");
  EXPECT_FALSE(fs::exists("Old.Kuv"));
}

// A name held by a link is taken, wherever the link points, in any case: the create refuses it
// and neither follows it nor reaches its target; a file of the name is a file only through
// FileExists, for reading.
TEST_F(DosFiles, ACreateNeverFollowsALinkAndAnyEntryTakesTheName) {
  fs::create_directory("outside");
  std::ofstream("outside/kept.txt") << "outside";
  ASSERT_EQ(mkfifo("outside/fifo", 0600), 0);
  int reader = open("outside/fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    const char* link;
    const char* target;
    bool readable;  // FileExists: a regular file through the link
  } cases[] = {
      {"COURIAP3.KUV", "outside/kept.txt", true}, {"couriap3.kuv", "outside/kept.txt", true},
      {"ANSIAPP.KUV", "outside/new.txt", false},  {"ansiapp.kuv", "/dev/null", false},
      {"CODEAPP.KUV", "outside/fifo", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(fs::absolute(c.target), c.link);
    for (const char* name : {"COURIAP3.KUV", "couriap3.kuv", "AnsiApp.Kuv", "CODEAPP.kuv"}) {
      if (strcasecmp(name, c.link) != 0) continue;
      DosFile file;
      EXPECT_EQ(CreateNewFile(name, file), FileAlreadyExists) << name;
      EXPECT_EQ(file.descriptor, -1);
      EXPECT_TRUE(NameTaken(name));
      EXPECT_EQ(HolderOf(name), NameHolder::Other);
      EXPECT_EQ(FileExists(name), c.readable);
    }
    fs::remove(c.link);
  }
  EXPECT_EQ(Contents("outside/kept.txt"), "outside");
  EXPECT_FALSE(fs::exists("outside/new.txt"));
  char byte;
  EXPECT_LT(read(reader, &byte, 1), 1) << "nothing reached the FIFO";
  close(reader);
  fs::create_directory("Folder.Kuv");
  EXPECT_EQ(HolderOf("FOLDER.KUV"), NameHolder::Folder);
  EXPECT_EQ(HolderOf("none.kuv"), NameHolder::Nothing);
  EXPECT_FALSE(NameTaken("none.kuv"));
}

// A racer swapping a link at the name between a dangling target and a file outside: no create
// ever empties the file or makes the dangling target.
TEST_F(DosFiles, ALinkSwappedByARacerIsNeverFollowed) {
  fs::create_directory("outside");
  std::ofstream("outside/file.txt") << "outside";
  std::atomic<bool> racing = true;
  std::thread racer([&] {
    for (int i = 0; racing; ++i) {
      unlink("RACE.KUV");
      symlink(i % 2 ? "outside/file.txt" : "outside/dangling.txt", "RACE.KUV");
    }
  });
  for (int i = 0; i < 2000; ++i) {
    DosFile file;
    if (CreateNewFile("RACE.KUV", file) != DosOk) continue;
    struct stat st;
    EXPECT_EQ(fstat(file.descriptor, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    CloseFile(file);
  }
  racing = false;
  racer.join();
  EXPECT_EQ(Contents("outside/file.txt"), "outside");
  EXPECT_FALSE(fs::exists("outside/dangling.txt"));
}

// A lock binds every other run, also a second open in the same process, until the last handle
// on the file closes; the open file knows its name, and not a link to it or a copy.
TEST_F(DosFiles, ALockedFileIsHeldUntilItsLastHandleCloses) {
  DosFile file, copy, folder;
  LockFolderNames(folder);
  ASSERT_GE(folder.descriptor, 0);
  ASSERT_EQ(CreateNewFile("Held.Kuv", file), DosOk);
  ASSERT_EQ(DuplicateFile(file, copy), DosOk);
  EXPECT_EQ(LockFile(copy), DosOk);
  EXPECT_EQ(CloseFile(folder), DosOk);
  EXPECT_TRUE(FileEmpty(copy));
  ASSERT_EQ(WriteFile(file, "x", 1), DosOk);
  EXPECT_FALSE(FileEmpty(copy));
  EXPECT_EQ(CloseFile(file), DosOk);
  EXPECT_EQ(HolderOf("HELD.KUV"), NameHolder::LockedFile);
  DosFile other;
  ASSERT_EQ(OpenFileForReading("held.kuv", other), DosOk);
  EXPECT_EQ(LockFile(other), LockViolation);
  EXPECT_TRUE(IsFileNamed(copy, "HELD.KUV"));
  fs::create_symlink("Held.Kuv", "link.kuv");
  fs::copy_file("Held.Kuv", "copy.kuv");
  EXPECT_FALSE(IsFileNamed(copy, "link.kuv"));
  EXPECT_FALSE(IsFileNamed(copy, "copy.kuv"));
  EXPECT_FALSE(IsFileNamed(copy, "none.kuv"));
  fs::rename("Held.Kuv", "Moved.Kuv");
  EXPECT_TRUE(IsFileNamed(copy, "moved.kuv"));
  EXPECT_EQ(CloseFile(copy), DosOk);
  EXPECT_EQ(HolderOf("MOVED.KUV"), NameHolder::Other);
  EXPECT_EQ(LockFile(other), DosOk);
  EXPECT_EQ(CloseFile(other), DosOk);
  EXPECT_EQ(DeleteFile("moved.kuv"), DosOk);
  EXPECT_FALSE(fs::exists("Moved.Kuv"));
}

}  // namespace
}  // namespace pc
