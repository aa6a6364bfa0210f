#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "application_log.h"
#include "application_notice.h"
#include "../hosts/user_host.h"
#include "../toolkit/checked_file.h"
#include "../toolkit/command_line.h"
#include "flow.h"

using namespace kuv;

namespace {

std::optional<std::string> ApplyDir;

constexpr CommandOption Options[] = {
    {"--apply-dir", "DIR", "write the application into DIR instead of the current folder",
     &ApplyDir},
};
constexpr CommandLine Usage = {
    "applygen", "The KuV application generator: answer a role's questions, get a .kuv file.",
    "",         0,
    Options,    true};

}  // namespace

int main(int argc, char** argv) {
  OpenMissingStandardDescriptors();
  std::vector<std::string> operands;
  int status = ReadCommandLine(Usage, {argv + 1, static_cast<size_t>(argc - 1)}, operands);
  if (status >= 0) return status;
  // The program and its command interpreter both work in the current folder, as on DOS: the
  // rename command names the files without a folder.
  if (ApplyDir && chdir(ApplyDir->c_str()) != 0) {
    std::fprintf(stderr, "applygen: cannot use '%s' as the application folder: %s\n",
                 Printable(*ApplyDir).c_str(), std::strerror(errno));
    pc::TellUserCannotStart("its folder for applications cannot be used");
    return 2;
  }
  status = pc::RunOnUserHost(ApplygenProgram);
  // A door's standard output is the caller's; its standard error is the board's log, where each
  // run leaves one line for the sysop.
  if (pc::RunsAsDoor()) {
    pc::SayAtEnd(STDERR_FILENO,
                 ApplicationLogLine(CurrentFolder(), SelectedRole, std::time(nullptr)));
  } else {
    pc::SayAtEnd(STDOUT_FILENO, ApplicationNotice(CurrentFolder()));
  }
  return status;
}
