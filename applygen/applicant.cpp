#include "applicant.h"

#include <string_view>

#include "application_notice.h"
#include "checked_file.h"
#include "console.h"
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
  std::string_view commandTail;  // the final name follows it
};

// The distribution site's file was created as "DiSTAPP.KuV"; the command interpreter matches
// names without regard to case, so this names the same file.
constexpr Rename Renames[RoleCount] = {
    {"ansi.kuv", "/C REN ANSIAPP.KUV "},  {"code.kuv", "/C REN CODEAPP.KUV "},
    {"VGRI.kuv", "/C REN VGARIPAP.KUV "}, {"comp.kuv", "/C REN COMPAPP.KUV "},
    {"dist.kuv", "/C REN DISTAPP.KUV "},  {"cour.kuv", "/C REN COURIAPP.KUV "},
    {"sket.kuv", "/C REN SKETCAPP.KUV "},
};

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
  bool taken = FileExists(View(finalName));
  ShortString tail = MakeShortString(rename.commandTail);
  Append(tail, View(finalName));
  ShortString comspec = GetEnvVar("COMSPEC");
  // The interpreter reports nothing to the program; the files tell what it did.
  int error = RunCommand(View(comspec), View(tail));
  std::string_view workingName = View(ApplicationFate.workingName);
  if (!FileExists(workingName) && FileExists(View(finalName))) {
    ApplicationFate.renaming = Renaming::Done;
  } else if (error != DosOk) {
    ApplicationFate.renaming = Renaming::NoInterpreter;
  } else {
    ApplicationFate.renaming = taken ? Renaming::NameTaken : Renaming::Refused;
  }
}
