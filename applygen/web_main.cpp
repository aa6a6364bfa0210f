// applygen on its page: the application it writes is offered for download under the name it has
// when the program ends, as the application or, when the run ended before its end, as the answers
// so far.
#include "applygen/web_main.h"

#include <string>

#include "hosts/web/web_host.h"
#include "toolkit/checked_file.h"
#include "applygen/application_file.h"
#include "applygen/flow.h"

namespace applygen {

namespace {

// Why the application kept its working name, as the page words it; empty when it has its final
// name.
std::string KeptBecause(const ApplicationRecord& application) {
  std::string finalName(toolkit::View(application.finalName));
  switch (application.renaming) {
    case Renaming::AliasUnusable:
      return "the first four characters of your alias can't be used in a file name";
    case Renaming::NameTaken:
      return finalName + " was already taken";
    case Renaming::NoInterpreter:
    case Renaming::Refused:
    case Renaming::NotOwnFile:
    case Renaming::MovedAway:
      return "it could not be renamed to " + finalName;
    case Renaming::NotRun:
    case Renaming::Done:
    case Renaming::BothNames:
      break;
  }
  return {};
}

hosts::OfferedFile OfferedApplication() {
  bool renamed =
      Application.renaming == Renaming::Done || Application.renaming == Renaming::BothNames;
  const toolkit::ShortString& name = renamed ? Application.finalName : Application.workingName;
  if (!Application.created || !toolkit::FileExists(toolkit::View(name))) return {};
  hosts::OfferedFile file{.name = toolkit::HostPath(toolkit::View(name))};
  if (Application.renaming == Renaming::NotRun) file.kind = "answers";
  file.note = KeptBecause(Application);
  return file;
}

}  // namespace

void ApplygenOnPage(int, char**) { hosts::RunOnPage(ApplygenProgram, OfferedApplication); }

}  // namespace applygen
