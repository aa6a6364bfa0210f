/*
 * Settles which art file to show, checks a file the user named, then hands the viewer to a host.
 * The chosen path travels in the global ArtFilePath, not as an argument, so it must be set before
 * the host runs. A problem with a named file either ends the program here or goes on to the host,
 * depending on whether it runs as a door.
 */
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/caller.h"
#include "toolkit/checked_file.h"
#include "hosts/user_host.h"
#include "toolkit/command_line.h"
#include "newsview/art_file.h"
#include "newsview/art_location.h"
#include "newsview/newsview.h"

namespace newsview {

using toolkit::CommandLine;
using toolkit::DosErrorName;
using toolkit::DosOk;
using toolkit::HostOptions;
using toolkit::OpenMissingStandardDescriptors;
using toolkit::Printable;
using toolkit::ProgramFolder;
using toolkit::ReadableError;
using toolkit::SysopLogLine;

namespace {

constexpr CommandLine Usage = {
    "newsview",
    "The KuV newsletter viewer: the month's news, then the featured ANSI art of the month.\n"
    "ART-FILE is 1194aotm.kuv by default: the one in the current folder, else the one beside\n"
    "the program, else the installed one in share/kuv.",
    "[ART-FILE]",
    1,
    {},
    true};

std::string SysopLine() {
  return SysopLogLine("newsview", std::time(nullptr),
                      ": the news and the art " + Printable(ArtFilePath));
}

}  // namespace

int Main(int argc, char** argv) {
  OpenMissingStandardDescriptors();
  std::vector<std::string> operands;
  HostOptions options;
  // A status of zero or more is the exit code to end with; a negative one means carry on.
  int status = ReadCommandLine(Usage, {argv + 1, static_cast<size_t>(argc - 1)}, operands, options);
  if (status >= 0) return status;
  std::optional<hosts::StartProblem> problem;
  if (operands.empty()) {
    // Beside the program in the pack folder, else in an installed system's share/kuv/.
    const std::string folders[] = {
        ProgramFolder(),
        std::filesystem::path(ProgramFolder() + "/" + KUV_DATA_FROM_PROGRAMS).lexically_normal()};
    // A default file found nowhere sets no problem here: the bare name comes back, and the failure
    // waits until the file is opened.
    ArtFilePath = LocateArtFile(ArtFileName, folders);
  } else {
    // A file the user named is checked before the news plays, not a hundred seconds later.
    ArtFilePath = operands[0];
    int error = ReadableError(ArtFilePath);
    if (error != DosOk) {
      problem = hosts::StartProblem{
          "cannot read the art file '" + Printable(ArtFilePath) + "': " + DosErrorName(error),
          "its art file cannot be read", 2};
    }
  }
  // A door run skips this exit, so the problem reaches RunOnUserHost with both its texts and exit
  // code 2.
  if (problem && !hosts::RunsAsDoor(options)) {
    std::fprintf(stderr, "newsview: %s\n", problem->forSysop.c_str());
    return problem->exitCode;
  }
  return hosts::RunOnUserHost(options, {NewsviewProgram, "newsview", SysopLine}, problem);
}

}  // namespace newsview

int main(int argc, char** argv) { return newsview::Main(argc, argv); }
