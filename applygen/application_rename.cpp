#include "applygen/application_rename.h"

#include <string_view>

#include "applygen/application_file.h"
#include "toolkit/caller.h"
#include "toolkit/checked_file.h"
#include "toolkit/console.h"
#include "applygen/node_names.h"
#include "applygen/questionnaire_tables.h"

namespace applygen {

using toolkit::CallerNode;
using toolkit::DosOk;
using toolkit::GetEnvVar;
using toolkit::MakeShortString;
using toolkit::NameTaken;
using toolkit::RunCommand;
using toolkit::ShortString;

namespace {

// What follows the alias prefix in the final name, by role.
constexpr std::string_view Suffixes[RoleCount] = {"ansi.kuv", "code.kuv", "VGRI.kuv", "comp.kuv",
                                                  "dist.kuv", "cour.kuv", "sket.kuv"};

// Only these reach the command line: nothing the interpreter could read as a separator, a
// switch, a wildcard or a redirection.
bool IsPlainNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The rename command names the working file in capitals: the distribution site's file was
// created as "DiSTAPP.KuV", and the command interpreter matches names without regard to case.
ShortString CommandName(std::string_view name) {
  ShortString upper;
  for (char c : name) Append(upper, c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  return upper;
}

// Runs the rename command, which never replaces a file; the interpreter reports nothing to the
// program, so the files tell what it did. A name is only ever given to this run's own file: when
// the working name holds anything else by now, nothing is run.
Renaming RenameTo(std::string_view from, std::string_view to) {
  if (!IsApplicationFile(from)) return Renaming::NotOwnFile;
  bool taken = NameTaken(to);
  ShortString tail = MakeShortString("/C REN ");
  Append(tail, from);
  Append(tail, ' ');
  Append(tail, to);
  ShortString comspec = GetEnvVar("COMSPEC");
  int error = RunCommand(View(comspec), View(tail));
  // The names tell what the interpreter did, whatever it says: a failing rename may have left the
  // file the old name too, or an interpreter of the user's may have moved it elsewhere.
  if (IsApplicationFile(to)) return IsApplicationFile(from) ? Renaming::BothNames : Renaming::Done;
  if (error != DosOk) return Renaming::NoInterpreter;
  if (!IsApplicationFile(from)) return Renaming::MovedAway;
  // A name taken meanwhile, by a caller on another node, is taken too.
  return taken || NameTaken(to) ? Renaming::NameTaken : Renaming::Refused;
}

}  // namespace

void RenameApplicationFile(int role) {
  if (role < 1 || role > RoleCount) return;
  ShortString finalName = Application.aliasPrefix;
  Append(finalName, Suffixes[role - 1]);
  Application.finalName = finalName;
  for (char c : View(Application.aliasPrefix)) {
    if (!IsPlainNameCharacter(c)) {
      Application.renaming = Renaming::AliasUnusable;
      return;
    }
  }
  ShortString from = CommandName(View(Application.workingName));
  Application.renaming = RenameTo(View(from), View(finalName));
  // Callers on other nodes apply into the same folder: a door's application takes the first free
  // numbered name instead. Another caller may take that name between the look and the rename:
  // the next number is tried then.
  for (int number = 1; CallerNode() > 0 && number <= LastNumber &&
                       Application.renaming == Renaming::NameTaken;
       ++number) {
    ShortString numbered = NumberedName(View(finalName), number);
    if (NameTaken(View(numbered))) continue;
    Application.renaming = RenameTo(View(from), View(numbered));
    if (Application.renaming != Renaming::NameTaken) Application.finalName = numbered;
  }
}

}  // namespace applygen
