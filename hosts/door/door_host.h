// The host that runs a program as a BBS door: the board has connected standard input and output
// (or the descriptor its drop file names) to the caller (a socket, a pipe, or SSH's pty), whose
// terminal takes ANSI-BBS, in CP437 or UTF-8.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pc {
class Machine;
}  // namespace pc

namespace hosts {

// What the caller is asked whenever the door meets a fault only the sysop can mend.
inline constexpr std::string_view AskTheSysop = "Please tell the sysop.";

// A fault found before the program runs that only the sysop can mend (an apply folder that cannot
// be used, an art file that cannot be read): the sysop's words, the caller's (what cannot be used,
// as "its art file cannot be read") and the exit code.
struct StartProblem {
  std::string forSysop;
  std::string forCaller;
  int exitCode;
};

// Runs the program on the machine for the caller, as the machine's session says, with the caller's
// details from the drop file it names where there is one; returns the exit code. A bad drop file,
// a caller without ANSI or a start problem ends it before the program starts, with a word to the
// caller saying why; how the run ended is left in the session's caller for the sysop's log.
int RunAsDoor(pc::Machine& machine, void (*program)(),
              const std::optional<StartProblem>& problem = {});

}  // namespace hosts
