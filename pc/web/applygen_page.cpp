// applygen on its page: the application it writes is offered for download under the name it has
// when the program ends.
#include <string>

#include "application_notice.h"
#include "dos.h"
#include "flow.h"
#include "web_host.h"

namespace {

std::string Application() {
  const ShortString& name = ApplicationFate.renaming == Renaming::Done
                                ? ApplicationFate.finalName
                                : ApplicationFate.workingName;
  if (!ApplicationFate.created || !pc::FileExists(View(name))) return {};
  return pc::ResolveDosName(View(name));
}

}  // namespace

int main() { pc::RunOnPage(ApplygenProgram, Application); }
