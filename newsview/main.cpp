#include <string>
#include <vector>

#include "../toolkit/checked_file.h"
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
  if (status >= 0) return status;
  ArtFilePath = operands.empty() ? LocateArtFile(ArtFileName, ProgramFolder()) : operands[0];
  return RunOnUserHost(NewsviewProgram);
}
