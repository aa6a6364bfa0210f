#include "applicant.h"

#include <string_view>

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

struct Rename {
  std::string_view suffix;       // follows the alias prefix in the final name
  std::string_view workingName;  // as the rename command names it
};

// The distribution site's file was created as "DiSTAPP.KuV"; the command interpreter matches
// names without regard to case, so this names the same file.
constexpr Rename Renames[RoleCount] = {
    {"ansi.kuv", "ANSIAPP.KUV"},  {"code.kuv", "CODEAPP.KUV"}, {"VGRI.kuv", "VGARIPAP.KUV"},
    {"comp.kuv", "COMPAPP.KUV"},  {"dist.kuv", "DISTAPP.KUV"}, {"cour.kuv", "COURIAPP.KUV"},
    {"sket.kuv", "SKETCAPP.KUV"},
};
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

// Runs the rename command, which never replaces a file; the interpreter reports nothing to the
// program, so the files tell what it did.
Renaming RenameTo(std::string_view from, std::string_view to) {
  bool taken = FileExists(to);
  ShortString tail = MakeShortString("/C REN ");
  Append(tail, from);
  Append(tail, ' ');
  Append(tail, to);
  ShortString comspec = GetEnvVar("COMSPEC");
  int error = RunCommand(View(comspec), View(tail));
  if (!FileExists(View(ApplicationFate.workingName)) && FileExists(to)) return Renaming::Done;
  if (error != DosOk) return Renaming::NoInterpreter;
  // A name taken meanwhile, by a caller on another node, is taken too.
  return taken || FileExists(to) ? Renaming::NameTaken : Renaming::Refused;
}

void RenameApplicationFile(int role) {
  if (role < 1 || role > RoleCount) return;
  const Rename& rename = Renames[role - 1];
  ShortString finalName = AliasPrefix;
  Append(finalName, rename.suffix);
  ApplicationFate.finalName = finalName;
  for (char c : View(AliasPrefix)) {
    if (!IsPlainNameCharacter(c)) {
      ApplicationFate.renaming = Renaming::AliasUnusable;
      return;
    }
  }
  ShortString from = NodeWorkingName(rename.workingName);
  ApplicationFate.renaming = RenameTo(View(from), View(finalName));
  // Callers on other nodes apply into the same folder: a door's application takes the first free
  // numbered name instead. Another caller may take that name between the look and the rename:
  // the next number is tried then.
  for (int number = 1; CallerNode() > 0 && number <= LastNumberedName &&
                       ApplicationFate.renaming == Renaming::NameTaken;
       ++number) {
    ShortString numbered = NumberedName(View(finalName), number);
    if (FileExists(View(numbered))) continue;
    ApplicationFate.renaming = RenameTo(View(from), View(numbered));
    if (ApplicationFate.renaming != Renaming::NameTaken) ApplicationFate.finalName = numbered;
  }
}
