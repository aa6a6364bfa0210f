// The programs' command line and the host they run on: what main does before the program runs.
#pragma once

#include "../pc/command_options.h"
#include "../pc/door/door_host.h"
#include "../pc/dos.h"
#include "../pc/printable.h"
#include "../pc/standard_descriptors.h"
#include "../pc/user_host.h"

namespace kuv {

using pc::CommandLine;
using pc::CommandOption;
using pc::CurrentFolder;
using pc::OpenMissingStandardDescriptors;
// A folder name may hold anything; no control character of it reaches the terminal.
using pc::Printable;
using pc::ReadCommandLine;
using pc::RunOnUserHost;
using pc::RunsAsDoor;
using pc::SayAtEnd;
using pc::TellCallerCannotStart;

}  // namespace kuv
