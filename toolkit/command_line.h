// The programs' command line: what main reads before the program runs.
#pragma once

#include "cli/command_options.h"
#include "cli/printable.h"
#include "cli/standard_descriptors.h"

namespace toolkit {

using cli::CommandLine;
using cli::CommandOption;
using cli::HostOptions;
using cli::OpenMissingStandardDescriptors;
// A folder name may hold anything; no control character of it reaches the terminal.
using cli::Printable;
using cli::ReadCommandLine;

}  // namespace toolkit
