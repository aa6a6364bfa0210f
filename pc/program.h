// Ctrl-Break, the exit steps and the end of a program, and running one on a host.
#pragma once
#include <string>
#include <string_view>

#include "pc/host.h"

namespace pc {

// The host saw Ctrl-C, Ctrl-Break, SIGINT, SIGTERM or SIGHUP. Whatever was typed before it is
// dropped: a host that holds input back drops that too.
// shown is false for a break the user did not type, which ends the program without "^C".
void RequestBreak(bool shown = true);
bool BreakRequested();
// A console read or write: takes in input and ends the program (with "^C" for a break the user
// typed) if a break is pending.
void ConsoleCheckpoint();

// The chain of exit steps: a step that registers itself keeps the previous value of ExitStep and
// puts it back when it runs. The chain runs newest first, once, on every way a program ends.
using ExitProcedure = void (*)();
ExitProcedure& ExitStep();

[[noreturn]] void Exit(int code);
// A failed DOS operation, on the file of that DOS name where it was on one: the report naming the
// code goes to the screen, the code is the exit code.
[[noreturn]] void RunTimeError(int code, std::string_view file = {});

struct ProgramResult {
  int exitCode = 0;
  std::string runTimeError;  // the report, when the program ended on a run-time error
  std::string failedFile;    // the DOS name of the file the run-time error came from, if any
  bool brokeOff = false;     // ended by Ctrl-Break
};

// The host the running machine is shown on.
Host& CurrentHost();

}  // namespace pc
