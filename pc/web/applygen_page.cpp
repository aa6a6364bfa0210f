// applygen on its page: the application it writes is offered for download under the name it has
// when the program ends.
#include <string>

#include "application_notice.h"
#include "dos.h"
#include "flow.h"
#include "web_host.h"

namespace {

std::string Application() {
  const kuv::ShortString& name = ApplicationFate.renaming == Renaming::Done
                                     ? ApplicationFate.finalName
                                     : ApplicationFate.workingName;
  if (!ApplicationFate.created || !pc::FileExists(kuv::View(name))) return {};
  return pc::ResolveDosName(kuv::View(name));
}

}  // namespace

int main() { pc::RunOnPage(ApplygenProgram, Application); }
