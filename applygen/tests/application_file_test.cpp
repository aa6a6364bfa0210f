#include "applygen/application_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>

#include "applygen/application_notice.h"
#include "applygen/questionnaire.h"
#include "applygen/tests/question_screen.h"
#include "pc/machine.h"
#include "testing/refused_system_call.h"

namespace applygen {

using toolkit::MakeShortString;

namespace {

using question_screen::Answers;
using question_screen::QuestionScreenTest;

class ApplicationFileTest : public QuestionScreenTest {};

struct RecordCase {
  const char* what;
  std::string label, answer, tail;
  std::string line;  // the record's line, without its line end
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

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
    host = hosts::HeadlessHost();
    Current = c;
    EXPECT_EQ(Run(WriteCurrentRecord).exitCode, 0);
    EXPECT_EQ(FileContent("RECORD.KUV"), c.line + "\r\n\r\n\r\n");
  }
}

bool CreatedBefore, CreatedAfter;
void CreateOverAnEarlierFile() {
  CreatedBefore = Application.created;
  CreateApplicationFile("ANSIAPP.KUV");
  CreatedAfter = Application.created;
  WriteRecord("Their Alias:       ", MakeShortString("Second"));
}

// An earlier application under the working name, in any case, or a link to one, is never
// emptied: it moves to the first free numbered name, a name taken in another case counting.
TEST_F(ApplicationFileTest, CreatingKeepsAnEarlierFileOfThatNameUnderANumberedName) {
  const std::string earlier = "Their Alias:       First and a longer earlier record\r\n\r\n";
  std::ofstream("ansiapp.kuv") << earlier;
  std::ofstream("ansiapp.001") << "taken";
  EXPECT_EQ(Run(CreateOverAnEarlierFile).exitCode, 0);
  EXPECT_FALSE(CreatedBefore);
  EXPECT_TRUE(CreatedAfter);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ANSIAPP.002", "ANSIAPP.KUV", "ansiapp.001"}));
  EXPECT_EQ(FileContent("ANSIAPP.002"), earlier);
  EXPECT_EQ(FileContent("ansiapp.001"), "taken");
  EXPECT_EQ(FileContent("ANSIAPP.KUV"), "Their Alias:       Second\r\n\r\n");

  std::filesystem::create_directory("elsewhere");
  std::ofstream("elsewhere/app.kuv") << earlier;
  std::filesystem::remove("ANSIAPP.KUV");
  std::filesystem::create_symlink("elsewhere/app.kuv", "ANSIAPP.KUV");
  host = hosts::HeadlessHost();
  EXPECT_EQ(Run(CreateOverAnEarlierFile).exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_symlink("ANSIAPP.003"));
  EXPECT_EQ(FileContent("elsewhere/app.kuv"), earlier);
  EXPECT_FALSE(std::filesystem::is_symlink("ANSIAPP.KUV"));
}

void RunAnsiArtist() { RunQuestionnaire(1); }

std::string PlantedName;
void CreateOverAPlantedName() {
  CreateApplicationFile(PlantedName);
  WriteRecord("Their Alias:       ", MakeShortString("Caller"));
}

// A link planted at the working name, in either case and wherever it points, is never followed:
// the link moves aside as it is, its target keeps what it had, and the answers land in a file of
// the folder's own under the working name. So on a door's node too.
TEST_F(ApplicationFileTest, APlantedLinkAtTheWorkingNameIsMovedAsideNeverFollowed) {
  std::filesystem::create_directory("outside");
  std::ofstream("outside/kept.txt") << "outside";
  ASSERT_EQ(mkfifo("outside/fifo", 0600), 0);
  int reader = open("outside/fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    long node;
    const char* workingName;  // as the questionnaire creates it
    const char* planted;
    const char* target;
    const char* keptAs;
  } cases[] = {
      {3, "COURIAPP.KUV", "COURIAP3.KUV", "outside/kept.txt", "COURIAP3.001"},
      {3, "COURIAPP.KUV", "couriap3.kuv", "outside/kept.txt", "COURIAP3.001"},
      {0, "ANSIAPP.KUV", "ANSIAPP.KUV", "outside/dangling.txt", "ANSIAPP.001"},
      {0, "ANSIAPP.KUV", "ansiapp.kuv", "/dev/null", "ANSIAPP.001"},
      {0, "DiSTAPP.KuV", "DISTAPP.KUV", "outside/fifo", "DiSTAPP.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    for (const std::string& name : Names())
      if (name != "outside") std::filesystem::remove(name);
    pc::Running().session.caller.node = c.node;
    std::filesystem::create_symlink(std::filesystem::absolute(c.target), c.planted);
    host = hosts::HeadlessHost();
    PlantedName = c.workingName;
    EXPECT_EQ(Run(CreateOverAPlantedName).exitCode, 0);
    pc::Running().session.caller.node = 0;
    std::string working(View(Application.workingName));
    EXPECT_EQ(Names(), (std::vector<std::string>{c.keptAs, working, "outside"}));
    EXPECT_TRUE(std::filesystem::is_symlink(c.keptAs));
    EXPECT_EQ(std::filesystem::read_symlink(c.keptAs), std::filesystem::absolute(c.target));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(working)));
    EXPECT_EQ(FileContent(working), "Their Alias:       Caller\r\n\r\n");
    EXPECT_EQ(View(Application.earlierKeptAs), c.keptAs);
  }
  EXPECT_EQ(FileContent("outside/kept.txt"), "outside");
  EXPECT_FALSE(std::filesystem::exists("outside/dangling.txt"));
  char byte;
  EXPECT_LT(read(reader, &byte, 1), 1) << "nothing reached the FIFO";
  close(reader);
}

// Another live run's working file is neither moved nor written: this run takes the first
// numbered working name nothing holds, and the rename command names it.
TEST_F(ApplicationFileTest, AWorkingNameAnotherRunHoldsIsLeftForTheFirstFreeNumberedOne) {
  struct Case {
    long node;
    std::vector<const char*> held;   // by other live runs
    std::vector<const char*> taken;  // by anything else
    const char* workingName;
  } cases[] = {
      {0, {"ANSIAPP.KUV"}, {}, "ANSIAPP1.KUV"},
      {0, {"ansiapp.kuv", "ANSIAPP1.KUV"}, {"ansiapp2.kuv"}, "ANSIAPP3.KUV"},
      // Node 1's own name, taken by a run whose node's name was held, is taken all the same.
      {1, {"ANSIAPP1.KUV"}, {}, "ANSIAPP2.KUV"},
      {123, {"ANSI0123.KUV"}, {}, "ANSIAPP1.KUV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workingName);
    for (const std::string& name : Names()) std::filesystem::remove(name);
    std::vector<int> holders;
    for (const char* name : c.held) {
      std::ofstream(name) << "a live run's answers";
      holders.push_back(open(name, O_RDONLY));
      ASSERT_EQ(flock(holders.back(), LOCK_EX), 0);
    }
    for (const char* name : c.taken) std::filesystem::create_symlink("/dev/null", name);
    pc::Running().session.caller.node = c.node;
    host = hosts::HeadlessHost();
    PlantedName = "ANSIAPP.KUV";
    EXPECT_EQ(Run(CreateOverAPlantedName).exitCode, 0);
    pc::Running().session.caller.node = 0;
    EXPECT_EQ(View(Application.workingName), c.workingName);
    EXPECT_EQ(FileContent(c.workingName), "Their Alias:       Caller\r\n\r\n");
    EXPECT_EQ(Application.earlierKeptAs.length, 0);
    for (const char* name : c.held) EXPECT_EQ(FileContent(name), "a live run's answers");
    for (const char* name : c.taken) EXPECT_TRUE(std::filesystem::is_symlink(name));
    for (int holder : holders) close(holder);
  }
}

// An applicant who leaves before the first answer leaves no file; the notice says so, and where
// an earlier application went.
TEST_F(ApplicationFileTest, AnApplicationWithoutARecordIsRemovedAtTheEnd) {
  std::ofstream("ANSIAPP.KUV") << "an earlier application";
  host.BreakAt(pc::Milliseconds(5'000));
  pc::ProgramResult result = Run(RunAnsiArtist);
  EXPECT_TRUE(result.brokeOff);
  EXPECT_EQ(Names(), std::vector<std::string>{"ANSIAPP.001"});
  EXPECT_EQ(FileContent("ANSIAPP.001"), "an earlier application");
  EXPECT_TRUE(Application.removedEmpty);
  EXPECT_EQ(ApplicationNotice("/apps"),
            "No answer was given, so no application was kept. The earlier ANSIAPP.KUV is now "
            "ANSIAPP.001.\n");
  // Nor is the file removed that took the working name's place meanwhile.
  host = hosts::HeadlessHost();
  EXPECT_EQ(Run([] {
              CreateApplicationFile("CODEAPP.KUV");
              std::filesystem::rename("CODEAPP.KUV", "moved.kuv");
              std::ofstream("CODEAPP.KUV") << "not this run's";
            }).exitCode,
            0);
  EXPECT_FALSE(Application.removedEmpty);
  EXPECT_EQ(FileContent("CODEAPP.KUV"), "not this run's");
}

// A racer that puts an entry at the working name and takes it away again, so that it may vanish
// between the look and the move aside: a vanished entry is no longer in the way, and no run is
// turned away.
TEST_F(ApplicationFileTest, AnEntryThatVanishesBeforeItIsMovedAsideIsNoLongerInTheWay) {
  std::atomic<bool> racing = true;
  std::thread racer([&] {
    while (racing) {
      symlink("nowhere", "CODEAPP.KUV");
      unlink("CODEAPP.KUV");
    }
  });
  int failed = 0;
  for (int i = 0; i < 300 && failed == 0; ++i) {
    host = hosts::HeadlessHost();
    pc::ProgramResult result = Run([] {
      CreateApplicationFile("CODEAPP.KUV");
      WriteRecord("Their Alias:       ", MakeShortString("Racer"));
    });
    if (result.exitCode != 0) {
      ++failed;
      ADD_FAILURE() << "run " << i << ": " << result.runTimeError;
    }
    // What the runs made and moved aside, so that the numbered names never run out.
    for (const auto& name : Names())
      if (name != "CODEAPP.KUV") std::filesystem::remove(name);
    if (IsApplicationFile("CODEAPP.KUV")) std::filesystem::remove("CODEAPP.KUV");
  }
  racing = false;
  racer.join();
  EXPECT_EQ(failed, 0);
}

// Where the file system keeps no locks (flock fails with ENOLCK, as on some FUSE ones), the run
// goes on without them, as where another holds the folder's: the application is written.
TEST_F(ApplicationFileTest, AFileSystemWithoutLocksStillTakesTheApplication) {
  pid_t child = fork();
  if (child == 0) {
    if (!testing::RefuseSystemCall(SYS_flock, ENOLCK)) _exit(100);
    pc::ProgramResult result = Run([] {
      CreateApplicationFile("CODEAPP.KUV");
      WriteRecord("Their Alias:       ", MakeShortString("Nolock"));
      CloseApplicationFile();
    });
    _exit(result.exitCode);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileContent("CODEAPP.KUV"), "Their Alias:       Nolock\r\n\r\n");
}

int BrokenRole;
void RunBrokenRole() { RunQuestionnaire(BrokenRole); }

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
    host = hosts::HeadlessHost();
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

rlimit FullDiskLimit;  // the test process's own, put back after each run

TEST_F(ApplicationFileTest, FailuresEndTheProgramWithTheirDosCode) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int code;
    int endMs;  // when the program stopped
    const char* notice;
  } cases[] = {
      // Root writes into any folder, so a directory in the way stands for a refused create.
      {"a directory in the way", [] { std::filesystem::create_directory("ANSIAPP.KUV"); }, 5, 0,
       ""},
      // No file of this process may grow: the first record meets a full disk.
      {"a full disk",
       [] {
         rlimit none{0, FullDiskLimit.rlim_max};
         setrlimit(RLIMIT_FSIZE, &none);
       },
       101, 12850 + 3500,  // the opening and the first question
       "The first answer could not be written, so no application was kept.\n"},
  };
  getrlimit(RLIMIT_FSIZE, &FullDiskLimit);
  void (*fileSizeSignal)(int) = signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host = hosts::HeadlessHost();
    std::filesystem::remove_all("ANSIAPP.KUV");
    c.prepare();
    host.TypeAhead(AnsiArtistAnswers());
    pc::ProgramResult result = Run(RunAnsiArtist);
    setrlimit(RLIMIT_FSIZE, &FullDiskLimit);
    EXPECT_EQ(result.exitCode, c.code);
    EXPECT_FALSE(result.brokeOff);
    EXPECT_NE(result.runTimeError.find(std::to_string(c.code)), std::string::npos)
        << result.runTimeError;
    EXPECT_EQ(Milliseconds(host.Now()), c.endMs);
    EXPECT_EQ(ApplicationNotice("/apps"), c.notice);
  }
  signal(SIGXFSZ, fileSizeSignal);
}

// What a run in the folder "locked" came to, as an ordinary user would meet it.
struct LockedRun {
  enum Outcome : char { Ran, CannotDropPrivileges, FolderWritable } outcome = Ran;
  int exitCode = 0;
  std::string runTimeError;
};

constexpr uid_t Nobody = 65534;

// Root writes into any folder, so the run happens in a child that first becomes the user
// nobody; the child reports back through a pipe.
LockedRun RunInLockedFolder(hosts::HeadlessMachine& host) {
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("pipe");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    close(channel[0]);
    LockedRun run;
    // Into the folder while the path to it can still be searched.
    if (chdir("locked") != 0 ||
        (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 ||
                            setuid(Nobody) != 0 || setuid(0) == 0))) {
      run.outcome = LockedRun::CannotDropPrivileges;
    } else if (int probe = open("probe", O_WRONLY | O_CREAT, 0644); probe >= 0) {
      close(probe);
      unlink("probe");
      run.outcome = LockedRun::FolderWritable;
    } else {
      // The child must never go back into the test runner, whatever the run throws.
      try {
        host.TypeAhead(AnsiArtistAnswers());
        pc::ProgramResult result = host.Run(RunAnsiArtist);
        run.exitCode = result.exitCode;
        run.runTimeError = result.runTimeError;
      } catch (...) {
        _exit(2);
      }
    }
    std::string report =
        std::string(1, run.outcome) + std::to_string(run.exitCode) + "\n" + run.runTimeError;
    bool sent =
        write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.size() < 2)
    throw std::runtime_error("the child run did not report");
  LockedRun run;
  run.outcome = static_cast<LockedRun::Outcome>(report[0]);
  size_t newline = report.find('\n');
  run.exitCode = std::stoi(report.substr(1, newline - 1));
  run.runTimeError = report.substr(newline + 1);
  return run;
}

TEST_F(ApplicationFileTest, ReadOnlyFolderIsAccessDenied) {
  std::filesystem::create_directory("locked");
  // Nobody's own folder, so that only its mode keeps the program out.
  if (geteuid() == 0) {
    ASSERT_EQ(chown("locked", Nobody, Nobody), 0);
  }
  chmod("locked", 0555);
  LockedRun run = RunInLockedFolder(host);
  chmod("locked", 0755);
  if (run.outcome == LockedRun::CannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
  ASSERT_NE(run.outcome, LockedRun::FolderWritable) << "the read-only folder took a file";
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.runTimeError, "Run-time error 5: file access denied.");
  EXPECT_TRUE(std::filesystem::is_empty("locked"));
}

}  // namespace

}  // namespace applygen
