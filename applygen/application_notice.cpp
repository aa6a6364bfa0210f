/*
 * Words the outcome of a run for the person at the terminal. A run that neither created a file nor
 * moved an earlier one gives an empty string; otherwise one sentence is chosen by the renaming,
 * and a second is added if an earlier application was moved. The flags must be final by then, as
 * the exit step may still remove an empty file.
 */
#include "applygen/application_notice.h"

#include "toolkit/command_line.h"

namespace applygen {

using toolkit::Printable;

std::string ApplicationNotice(std::string_view folder) {
  const ApplicationRecord& names = Application;
  bool earlierMoved = names.earlierKeptAs.length > 0;
  if (!names.created && !earlierMoved) return {};
  std::string where = " in " + Printable(folder);
  std::string workingName(View(names.workingName));
  std::string finalName(View(names.finalName));
  // Has no closing punctuation: the cases that use it add a colon and their reason.
  std::string kept = "Your application is kept as " + workingName + where;
  if (!names.created) {
    // Creating the new file failed after the earlier one had moved.
    return "The earlier " + std::string(View(names.earlierName)) + where + " is now " +
           std::string(View(names.earlierKeptAs)) + ".\n";
  }
  std::string line;
  switch (names.renaming) {
    case Renaming::NotRun:
      // NotRun covers three outcomes: a file with records stays, while a removed one is explained
      // by recordTried, which tells a failed first write from no answer at all.
      line = !names.removedEmpty ? "The answers so far are kept as " + workingName + where
             : names.recordTried
                 ? "The first answer could not be written, so no application was kept"
                 : "No answer was given, so no application was kept";
      break;
    case Renaming::Done:
      line = "Your application is " + finalName + where;
      break;
    case Renaming::AliasUnusable:
      line = kept + ": the first four characters of the alias can't be used in a file name";
      break;
    case Renaming::NameTaken:
      line = kept + ": " + finalName + " was already taken";
      break;
    case Renaming::NoInterpreter:
      line = kept + ": there is no command interpreter to rename it (see COMSPEC)";
      break;
    case Renaming::Refused:
      line = kept + ": the command interpreter did not rename it to " + finalName;
      break;
    case Renaming::NotOwnFile:
      line = "Your application was not renamed: " + workingName + where +
             " is no longer the file this run wrote";
      break;
    case Renaming::BothNames:
      line = "Your application is " + finalName + where + ", and still " + workingName + " too";
      break;
    case Renaming::MovedAway:
      line = "Your application is no longer " + workingName + where +
             ": the command interpreter moved it, not to " + finalName;
      break;
  }
  // Closes whichever sentence was chosen, so the cases leave out their full stop.
  line += ".";
  if (earlierMoved)
    line += " The earlier " + std::string(View(names.earlierName)) + " is now " +
            std::string(View(names.earlierKeptAs)) + ".";
  return line + "\n";
}

}  // namespace applygen
