/*
 * Runs one command given as words on the command line, prints its message to standard output and
 * returns its status. Missing standard descriptors are opened before anything else, so that no
 * file opened later can take their numbers.
 */
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "pc/command_interpreter.h"
#include "cli/command_options.h"
#include "cli/standard_descriptors.h"

namespace tools::command {

namespace {

constexpr cli::CommandLine Usage = {
    "command",
    "The release pack's command interpreter: carries out /C REN OLD NEW as DOS does, never\n"
    "replacing a file.",
    "[/C REN OLD NEW]",
    std::numeric_limits<size_t>::max(),
    {}};

}  // namespace

int Main(int argc, char** argv) {
  cli::OpenMissingStandardDescriptors();
  std::vector<std::string> words;
  int status = cli::ReadCommandLine(Usage, {argv + 1, static_cast<size_t>(argc - 1)}, words);
  // A status of 0 or more means that reading the options has already settled the run; a negative
  // one means go on.
  if (status >= 0) return status;
  std::string message;
  status = pc::CarryOut(words, message);
  if (!message.empty() && write(STDOUT_FILENO, message.data(), message.size()) < 0) return 1;
  return status;
}

}  // namespace tools::command

int main(int argc, char** argv) { return tools::command::Main(argc, argv); }
