#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "applygen/application_log.h"
#include "applygen/application_notice.h"
#include "hosts/user_host.h"
#include "toolkit/checked_file.h"
#include "toolkit/command_line.h"
#include "applygen/flow.h"

namespace applygen {

using toolkit::CommandLine;
using toolkit::CommandOption;
using toolkit::CurrentFolder;
using toolkit::HostOptions;
using toolkit::OpenMissingStandardDescriptors;
using toolkit::Printable;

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

// The application folder as the program will write it: found unusable at start, not after the
// applicant has chosen a role.
std::optional<hosts::StartProblem> FolderProblem() {
  if ((!ApplyDir || chdir(ApplyDir->c_str()) == 0) &&
      faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0)
    return std::nullopt;
  std::string folder = ApplyDir ? *ApplyDir : CurrentFolder();
  return hosts::StartProblem{
      "cannot use '" + Printable(folder) + "' as the application folder: " + std::strerror(errno),
      "its folder for applications cannot be used", 2};
}

std::string SysopLine() {
  return ApplicationLogLine(CurrentFolder(), SelectedRole, std::time(nullptr));
}

}  // namespace

int Main(int argc, char** argv) {
  OpenMissingStandardDescriptors();
  std::vector<std::string> operands;
  HostOptions options;
  int status = ReadCommandLine(Usage, {argv + 1, static_cast<size_t>(argc - 1)}, operands, options);
  if (status >= 0) return status;
  // The program and its command interpreter both work in the current folder, as on DOS: the
  // rename command names the files without a folder.
  std::optional<hosts::StartProblem> problem = FolderProblem();
  if (problem && !hosts::RunsAsDoor(options)) {
    std::fprintf(stderr, "applygen: %s\n", problem->forSysop.c_str());
    return problem->exitCode;
  }
  // A door's standard output is the caller's; the sysop reads of each run in the board's log.
  status = hosts::RunOnUserHost(options, {ApplygenProgram, "applygen", SysopLine}, problem);
  if (!hosts::RunsAsDoor(options))
    hosts::SayAtEnd(STDOUT_FILENO, ApplicationNotice(CurrentFolder()));
  return status;
}

}  // namespace applygen

int main(int argc, char** argv) { return applygen::Main(argc, argv); }
