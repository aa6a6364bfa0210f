#include "applygen/application_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "applygen/application_notice.h"
#include "pc/machine.h"

namespace applygen {

using toolkit::MakeShortString;

namespace {

// A caller the board gave a drop file for, on a fresh machine of the test's own.
struct CallerScope {
  CallerScope(long node, std::string name, std::string alias) {
    cli::Caller& caller = machine.session.caller;
    caller.node = node;
    caller.known = true;
    caller.name = std::move(name);
    caller.alias = std::move(alias);
  }
  pc::Machine machine;
};

ApplicationRecord Fate(const char* workingName, bool created, Renaming renaming,
                       const char* finalName = "", const char* earlier = "",
                       const char* earlierName = nullptr) {
  ApplicationRecord names;
  names.workingName = MakeShortString(workingName);
  names.created = created;
  names.renaming = renaming;
  names.finalName = MakeShortString(finalName);
  names.earlierName = MakeShortString(earlierName != nullptr ? earlierName : workingName);
  names.earlierKeptAs = MakeShortString(earlier);
  return names;
}

// One line a run, in the board's words: when, which caller on which node, the role, and what
// became of the file. The caller's names come from the board and are shown printable.
TEST(ApplicationLog, EachRunLeavesOneLineForTheSysop) {
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t when = 1'798'180'263;  // 2026-12-25 06:31:03 UTC
  CallerScope caller(3, "John\x1b[2J Smith", "Johnny");
  const std::string who = "applygen 2026-12-25 06:31:03: node 3, John?[2J Smith (Johnny)";
  ApplicationRecord removed = Fate("COURIAP3.KUV", true, Renaming::NotRun);
  removed.removedEmpty = true;
  ApplicationRecord diskFull = removed;
  diskFull.recordTried = true;
  struct Case {
    ApplicationRecord names;
    int role;
    std::string line;
  } cases[] = {
      {{}, 1, who + ": ended at the role menu, no application.\n"},
      {Fate("COURIAP3.KUV", true, Renaming::Done, "Abcdcour.kuv"), 6,
       who + ", courier: application Abcdcour.kuv in /apps.\n"},
      {Fate("COURIAP3.KUV", true, Renaming::Done, "Abcdcour.kuv", "COURIAP3.001"), 6,
       who + ", courier: application Abcdcour.kuv in /apps; the earlier COURIAP3.KUV is now "
             "COURIAP3.001.\n"},
      {Fate("COURIAP3.KUV", true, Renaming::NotRun), 6,
       who + ", courier: ended early, the answers so far in COURIAP3.KUV in /apps.\n"},
      {removed, 6, who + ", courier: ended before the first answer, nothing kept.\n"},
      {diskFull, 6, who + ", courier: its first answer could not be written, nothing kept.\n"},
      // The earlier file is named as it was found: here the node's own working name, which a
      // live run held when this run took a numbered one.
      {Fate("COURIA31.KUV", true, Renaming::Done, "Abcdcour.kuv", "COURIAP3.001", "COURIAP3.KUV"),
       6,
       who + ", courier: application Abcdcour.kuv in /apps; the earlier COURIAP3.KUV is now "
             "COURIAP3.001.\n"},
      {Fate("COURIAP3.KUV", true, Renaming::BothNames, "Abcdcour.kuv"), 6,
       who + ", courier: application Abcdcour.kuv in /apps, still named COURIAP3.KUV too.\n"},
      {Fate("COURIAP3.KUV", true, Renaming::MovedAway, "Abcdcour.kuv"), 6,
       who + ", courier: the command interpreter moved the application away from COURIAP3.KUV "
             "in /apps, not to Abcdcour.kuv.\n"},
      {Fate("DiSTAPP3.KuV", false, Renaming::NotRun), 5,
       who + ", distribution site: could not create DiSTAPP3.KuV in /apps.\n"},
      {Fate("ANSIAPP3.KUV", true, Renaming::AliasUnusable, "A.bcansi.kuv"), 1,
       who + ", ANSI artist: application kept as ANSIAPP3.KUV in /apps, its alias can't start a "
             "file name.\n"},
      {Fate("ANSIAPP3.KUV", true, Renaming::NameTaken, "Abcdansi.kuv"), 1,
       who + ", ANSI artist: application kept as ANSIAPP3.KUV in /apps, Abcdansi.kuv taken.\n"},
      {Fate("SKETCAP3.KUV", true, Renaming::NoInterpreter, "Abcdsket.kuv"), 7,
       who + ", sketch artist: application kept as SKETCAP3.KUV in /apps, no command "
             "interpreter (COMSPEC).\n"},
      {Fate("CODEAPP3.KUV", true, Renaming::Refused, "Abcdcode.kuv"), 2,
       who + ", coder: application kept as CODEAPP3.KUV in /apps, the command interpreter did "
             "not rename it to Abcdcode.kuv.\n"},
      {Fate("VGARIPA3.KUV", true, Renaming::NotOwnFile, "AbcdVGRI.kuv"), 3,
       who + ", VGA/RIP artist: not renamed: VGARIPA3.KUV in /apps no longer holds this run's "
             "file.\n"},
  };
  // Each line ends with how the run ended: a run that finished at the role menu was left with Esc.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Application = c.names;
    std::string ended = c.names.workingName.length == 0 ? "Esc" : "finished";
    EXPECT_EQ(ApplicationLogLine("/apps", c.role, when),
              c.line.substr(0, c.line.size() - 2) + "; ended: " + ended + ".\n");
  }
  Application = Fate("COURIAP3.KUV", true, Renaming::NotRun);
  pc::Running().session.caller.runEnd = "hang-up";
  EXPECT_EQ(ApplicationLogLine("/apps", 6, when),
            who + ", courier: ended early, the answers so far in COURIAP3.KUV in /apps; ended: "
                  "hang-up.\n");
  // The door's own words end in a full stop of their own.
  Application = {};
  pc::Running().session.caller.programRan = false;
  pc::Running().session.caller.runEnd =
      "error: The drop file /x is not a good DOOR.SYS file: it has 3 lines.";
  EXPECT_EQ(ApplicationLogLine("/apps", 0, when),
            who + ": did not start; ended: error: The drop file /x is not a good DOOR.SYS file: it "
                  "has 3 lines.\n");
  pc::Running().session.caller.programRan = true;
  pc::Running().session.caller.runEnd = "finished";
  // Without a drop file, the node the board gave on the command line, or none.
  Application = Fate("COMPAPP.KUV", true, Renaming::Done, "Abcdcomp.kuv");
  pc::Running().session.caller.known = false;
  EXPECT_EQ(ApplicationLogLine("/apps", 4, when),
            "applygen 2026-12-25 06:31:03: node 3, no drop file, composer: application "
            "Abcdcomp.kuv in /apps; ended: finished.\n");
  pc::Running().session.caller.node = 0;
  EXPECT_EQ(ApplicationLogLine("/apps", 4, when),
            "applygen 2026-12-25 06:31:03: no node, no drop file, composer: application "
            "Abcdcomp.kuv in /apps; ended: finished.\n");
  // C1 controls, as an 8-bit terminal takes the bytes and as UTF-8 has them, are shown too.
  {
    CallerScope c1(4, "Jo\x9d" "2;LOGTITLE\x9cny", "\xc2\x9b" "2J\x90" "x\x9f");
    Application = Fate("COMPAPP4.KUV", true, Renaming::Done, "Abcdcomp.kuv");
    EXPECT_EQ(ApplicationLogLine("/apps\x9b", 4, when),
              "applygen 2026-12-25 06:31:03: node 4, Jo?2;LOGTITLE?ny (?2J?x?), composer: "
              "application Abcdcomp.kuv in /apps?; ended: finished.\n");
  }
  Application = {};
  unsetenv("TZ");
  tzset();
}

}  // namespace

}  // namespace applygen
