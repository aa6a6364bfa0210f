/*
 * Settles which art file to show and passes it on through the global ArtFilePath, since
 * NewsviewProgram takes no arguments, so the path must be set before the host runs the program.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "../toolkit/checked_file.h"
#include "../hosts/user_host.h"
#include "../toolkit/command_line.h"
#include "art_file.h"
#include "art_location.h"
#include "newsview.h"

using namespace kuv;

namespace {

constexpr CommandLine Usage = {
    "newsview",
    "The KuV newsletter viewer: the month's news, then the featured ANSI art of the month.\n"
    "ART-FILE is 1194aotm.kuv by default: the one in the current folder, else the one beside\n"
    "the program.",
    "[ART-FILE]",
    1,
    {},
    true};

}  // namespace

int main(int argc, char** argv) {
  OpenMissingStandardDescriptors();
  std::vector<std::string> operands;
  int status = ReadCommandLine(Usage, {argv + 1, static_cast<size_t>(argc - 1)}, operands);
  // A negative status means carry on with the operands; zero or more is already the exit status.
  if (status >= 0) return status;
  if (operands.empty()) {
    // This may be the name of a missing file; that shows only when ShowArtFile opens it, after the
    // news.
    ArtFilePath = LocateArtFile(ArtFileName, ProgramFolder());
  } else {
    // A file the user named is checked before the news plays, not a hundred seconds later.
    ArtFilePath = operands[0];
    int error = ReadableError(ArtFilePath);
    if (error != DosOk) {
      std::fprintf(stderr, "newsview: cannot read the art file '%s': %s\n",
                   Printable(ArtFilePath).c_str(), DosErrorName(error));
      return 2;
    }
  }
  return pc::RunOnUserHost(NewsviewProgram);
}
