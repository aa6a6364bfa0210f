// The run's session: the options main read, and the BBS caller the door host finds from them and
// the board's drop file before the program starts. The machine holds it for the run; the toolkit
// reads the caller from it, and the door's log line for the sysop is made from it at the end.
#pragma once
#include <unistd.h>

#include <string>

#include "cli/command_options.h"

namespace cli {

// Outside a door, and in a door without a drop file, the node stays 0 and the names empty.
struct Caller {
  bool remote = false;  // the program runs as a door: its keys are a BBS caller's
  long node = 0;        // the board's node the caller is on
  bool known = false;   // the board gave a drop file
  std::string name;     // the caller's real name
  std::string alias;    // the caller's handle on the board
  // The descriptors the caller's connection is on: standard input and output, or the one the
  // board's DOOR32.SYS names as its comm handle.
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  // How the door run ended, in the sysop's words, set by the door host as the program ends:
  // "finished", "hang-up", "time up", "idle ...", "error: ..."; and whether the program ran at
  // all, or the door refused to start it.
  std::string runEnd = "finished";
  bool programRan = true;
};

struct Session {
  HostOptions options;
  Caller caller;
};

}  // namespace cli
