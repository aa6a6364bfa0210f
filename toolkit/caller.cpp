/*
 * Reads the caller's details from the running program's session and builds the sysop's log line
 * from them. The accessors look the session up on each call and keep nothing here; SysopLogLine
 * joins them with the time and the program's own words.
 */
#include "toolkit/caller.h"

#include "cli/printable.h"
#include "cli/session.h"
#include "pc/machine.h"

namespace toolkit {

namespace {

const cli::Session& Session() { return pc::Running().session; }
const cli::Caller& Caller() { return Session().caller; }

}  // namespace

bool CallerIsRemote() { return Caller().remote; }

long CallerNode() { return Caller().node; }
bool CallerKnown() { return Caller().known; }
std::string_view CallerName() { return Caller().name; }
std::string_view CallerAlias() { return Caller().alias; }

std::string_view CallerRunEnd() { return Caller().runEnd; }

namespace {

std::string CallerInLog() {
  std::string node = CallerNode() > 0 ? "node " + std::to_string(CallerNode()) : "no node";
  // Without a known caller, the drop file option tells a refused file from one never given.
  if (!CallerKnown())
    return node + (Session().options.dropFile ? ", drop file refused" : ", no drop file");
  return node + ", " + cli::Printable(CallerName()) + " (" + cli::Printable(CallerAlias()) + ")";
}

}  // namespace

std::string SysopLogLine(std::string_view program, std::time_t now, std::string_view what,
                         std::string_view how) {
  char time[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
  // Copied so that its full stops can be cut: "idle." still ends the line with one.
  std::string ended(how.empty() ? CallerRunEnd() : how);
  // The door's words may be sentences of their own.
  while (ended.ends_with('.')) ended.pop_back();
  std::string line = std::string(program) + " " + time + ": " + CallerInLog();
  // Nothing is put before what, so it must bring its own separator, as ": did not start" does.
  line += Caller().programRan ? std::string(what) : ": did not start";
  return line + "; ended: " + ended + ".\n";
}

}  // namespace toolkit
