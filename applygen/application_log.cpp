/*
 * Turns the state left in Application into one line for the sysop. ApplicationLogLine puts the
 * role first, then the text Fate picks from the flags and the renaming, then any earlier
 * application that was moved. It only reads that state, so it has to run after the exit step,
 * which sets removedEmpty.
 */
#include "applygen/application_log.h"

#include "toolkit/command_line.h"
#include "applygen/application_notice.h"
#include "toolkit/caller.h"
#include "applygen/questionnaire_tables.h"

namespace applygen {

using toolkit::CallerRunEnd;
using toolkit::Printable;
using toolkit::SysopLogLine;

namespace {

// Indexed by role minus one, so the order must follow the role numbers: role 3 gives "VGA/RIP
// artist".
constexpr std::string_view RoleNames[RoleCount] = {
    "ANSI artist",       "coder",   "VGA/RIP artist", "composer",
    "distribution site", "courier", "sketch artist"};

std::string Fate(std::string_view folder) {
  const ApplicationRecord& names = Application;
  std::string where = " in " + Printable(folder);
  std::string workingName(View(names.workingName));
  std::string finalName(View(names.finalName));
  // Ends in a comma and a blank because each case that uses it adds its reason directly.
  std::string kept = "application kept as " + workingName + where + ", ";
  // The checks before the switch must come first: in these cases renaming is still NotRun, which
  // would report answers that were never kept.
  if (names.workingName.length == 0) return "ended at the role menu, no application";
  if (!names.created) return "could not create " + workingName + where;
  if (names.removedEmpty)
    return names.recordTried ? "its first answer could not be written, nothing kept"
                             : "ended before the first answer, nothing kept";
  switch (names.renaming) {
    case Renaming::NotRun:
      return "ended early, the answers so far in " + workingName + where;
    case Renaming::Done:
      return "application " + finalName + where;
    case Renaming::AliasUnusable:
      return kept + "its alias can't start a file name";
    case Renaming::NameTaken:
      return kept + finalName + " taken";
    case Renaming::NoInterpreter:
      return kept + "no command interpreter (COMSPEC)";
    case Renaming::Refused:
      return kept + "the command interpreter did not rename it to " + finalName;
    case Renaming::NotOwnFile:
      return "not renamed: " + workingName + where + " no longer holds this run's file";
    case Renaming::BothNames:
      return "application " + finalName + where + ", still named " + workingName + " too";
    case Renaming::MovedAway:
      return "the command interpreter moved the application away from " + workingName + where +
             ", not to " + finalName;
  }
  return {};
}

}  // namespace

std::string ApplicationLogLine(std::string_view folder, int role, std::time_t now) {
  std::string what;
  // The menu highlight leaves a role set even when no questionnaire followed, so a role is named
  // only once a working name exists.
  if (Application.workingName.length > 0 && role >= 1 && role <= RoleCount)
    what += ", " + std::string(RoleNames[role - 1]);
  what += ": " + Fate(folder);
  // Independent of the fate above, since the earlier file is moved before the new one is created,
  // and that create may still fail.
  if (Application.earlierKeptAs.length > 0)
    what += "; the earlier " + std::string(View(Application.earlierName)) + " is now " +
            std::string(View(Application.earlierKeptAs));
  // A run that finishes with no working file was left at the role menu, with Esc.
  bool leftAtMenu = Application.workingName.length == 0 && CallerRunEnd() == "finished";
  return SysopLogLine("applygen", now, what, leftAtMenu ? "Esc" : "");
}

}  // namespace applygen
