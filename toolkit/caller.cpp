#include "toolkit/caller.h"

#include "cli/command_options.h"
#include "cli/printable.h"
#include "pc/door_caller.h"

namespace kuv {

bool CallerIsRemote() { return pc::DoorRuns; }

long CallerNode() { return pc::DoorNode; }
bool CallerKnown() { return pc::DoorCallerKnown; }
std::string_view CallerName() { return pc::DoorCallerName; }
std::string_view CallerAlias() { return pc::DoorCallerAlias; }

std::string_view CallerRunEnd() { return pc::DoorRunEnd; }

namespace {

std::string CallerInLog() {
  std::string node = CallerNode() > 0 ? "node " + std::to_string(CallerNode()) : "no node";
  if (!CallerKnown()) return node + (pc::DropFileOption ? ", drop file refused" : ", no drop file");
  return node + ", " + pc::Printable(CallerName()) + " (" + pc::Printable(CallerAlias()) + ")";
}

}  // namespace

std::string SysopLogLine(std::string_view program, std::time_t now, std::string_view what,
                         std::string_view how) {
  char time[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  std::string ended(how.empty() ? CallerRunEnd() : how);
  // The door's words may be sentences of their own.
  while (ended.ends_with('.')) ended.pop_back();
  std::string line = std::string(program) + " " + time + ": " + CallerInLog();
  line += pc::DoorProgramRan ? std::string(what) : ": did not start";
  return line + "; ended: " + ended + ".\n";
}

}  // namespace kuv
