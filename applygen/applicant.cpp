#include "applicant.h"

#include <string_view>

#include "application_file.h"
#include "application_notice.h"
#include "caller.h"
#include "checked_file.h"
#include "console.h"
#include "node_names.h"
#include "question_steps.h"
#include "questionnaire.h"
#include "questionnaire_tables.h"

using namespace kuv;

namespace {

ShortString AliasPrefix;
constexpr int AliasPrefixLength = 4;

constexpr Step ApplicantSteps[] = {
    ClearBoth(),
    AskAlias({6, "What is your alias?"}, 6, "Their Alias:       "),
    Ask({7, "What is your Real Name?"}, 7, "Their real Name:   "),
    Ask({8, "What is your Voice Number?"}, 8, "Their Voice Number: "),
    Ask({9, "A board you can be reached"}, {10, "at?"}, 9, "A board he is reached at: "),
    Ask({11, "What Affils do you have?"}, 10, "His Affils:              "),
    Ask({12, "Past groups?"}, 11, "His Past Groups:        "),
    Say({13, "Thanks for taking the time"}, {14, "to fill out this app"}),
};

// What follows the alias prefix in the final name, by role.
constexpr std::string_view Suffixes[RoleCount] = {"ansi.kuv", "code.kuv", "VGRI.kuv", "comp.kuv",
                                                  "dist.kuv", "cour.kuv", "sket.kuv"};
// The numbered names a door tries when the final name is taken, as the earlier applications'
// extensions go.
constexpr int LastNumberedName = 999;

// Only these reach the command line: nothing the interpreter could read as a separator, a
// switch, a wildcard or a redirection.
bool IsPlainNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

void AskApplicantQuestions() { PlaySteps(ApplicantSteps); }

void KeepAliasPrefix(const ShortString& alias) {
  AliasPrefix = {};
  Append(AliasPrefix, View(alias).substr(0, AliasPrefixLength));
}

void ResetAliasPrefix() { AliasPrefix = {}; }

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
  // The file has its name, also when an interpreter's failing rename left it the old one too.
  if (IsApplicationFile(to)) return Renaming::Done;
  if (error != DosOk) return Renaming::NoInterpreter;
  // A name taken meanwhile, by a caller on another node, is taken too.
  return taken || NameTaken(to) ? Renaming::NameTaken : Renaming::Refused;
}

void RenameApplicationFile(int role) {
  if (role < 1 || role > RoleCount) return;
  ShortString finalName = AliasPrefix;
  Append(finalName, Suffixes[role - 1]);
  ApplicationFate.finalName = finalName;
  for (char c : View(AliasPrefix)) {
    if (!IsPlainNameCharacter(c)) {
      ApplicationFate.renaming = Renaming::AliasUnusable;
      return;
    }
  }
  ShortString from = CommandName(View(ApplicationFate.workingName));
  ApplicationFate.renaming = RenameTo(View(from), View(finalName));
  // Callers on other nodes apply into the same folder: a door's application takes the first free
  // numbered name instead. Another caller may take that name between the look and the rename:
  // the next number is tried then.
  for (int number = 1; CallerNode() > 0 && number <= LastNumberedName &&
                       ApplicationFate.renaming == Renaming::NameTaken;
       ++number) {
    ShortString numbered = NumberedName(View(finalName), number);
    if (NameTaken(View(numbered))) continue;
    ApplicationFate.renaming = RenameTo(View(from), View(numbered));
    if (ApplicationFate.renaming != Renaming::NameTaken) ApplicationFate.finalName = numbered;
  }
}
