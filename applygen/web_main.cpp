// applygen on its page: the application it writes is offered for download under the name it has
// when the program ends.
#include <string>

#include "application_file.h"
#include "../toolkit/checked_file.h"
#include "flow.h"
#include "../hosts/web/web_host.h"

namespace {

std::string OfferedFile() {
  const kuv::ShortString& name = Application.renaming == Renaming::Done
                                     ? Application.finalName
                                     : Application.workingName;
  if (!Application.created || !kuv::FileExists(kuv::View(name))) return {};
  return kuv::HostPath(kuv::View(name));
}

}  // namespace

int main() { pc::RunOnPage(ApplygenProgram, OfferedFile); }
