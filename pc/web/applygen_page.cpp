// applygen on its page: the application it writes is offered for download under the name it has
// when the program ends, as the application or, when the run ended before its end, as the answers
// so far.
#include <string>

#include "application_notice.h"
#include "dos.h"
#include "flow.h"
#include "web_host.h"

namespace {

// Why the application kept its working name, as the page words it; empty when it has its final
// name.
std::string KeptBecause(const ApplicationNames& names) {
  std::string finalName(kuv::View(names.finalName));
  switch (names.renaming) {
    case Renaming::AliasUnusable:
      return "the first four characters of your alias can't be used in a file name";
    case Renaming::NameTaken:
      return finalName + " was already taken";
    case Renaming::NoInterpreter:
    case Renaming::Refused:
      return "it could not be renamed to " + finalName;
    case Renaming::NotRun:
    case Renaming::Done:
      break;
  }
  return {};
}

pc::OfferedFile Application() {
  const ApplicationNames& names = ApplicationFate;
  const kuv::ShortString& name = names.renaming == Renaming::Done ? names.finalName
                                                                   : names.workingName;
  if (!names.created || !pc::FileExists(kuv::View(name))) return {};
  pc::OfferedFile file{.name = pc::ResolveDosName(kuv::View(name))};
  if (names.renaming == Renaming::NotRun) file.kind = "answers";
  file.note = KeptBecause(names);
  return file;
}

}  // namespace

int main() { pc::RunOnPage(ApplygenProgram, Application); }
