// The programs' command line: what main reads before the program runs.
#pragma once

#include "cli/command_options.h"
#include "cli/printable.h"
#include "cli/standard_descriptors.h"

namespace kuv {

using pc::CommandLine;
using pc::CommandOption;
using pc::HostOptions;
using pc::OpenMissingStandardDescriptors;
// A folder name may hold anything; no control character of it reaches the terminal.
using pc::Printable;
using pc::ReadCommandLine;

}  // namespace kuv
