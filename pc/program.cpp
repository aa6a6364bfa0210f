#include "pc/program.h"

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/machine_internal.h"
#include "pc/screen_capture.h"
#include "pc/video.h"

namespace pc {

namespace {

struct ProgramEnd {
  int code;
  bool brokeOff;
  std::string report;
  std::string file;
};

Machine::ProgramState& Program() { return Running().program; }

void RunExitSteps() {
  while (ExitStep() != nullptr) {
    ExitProcedure step = ExitStep();
    ExitStep() = nullptr;
    step();
  }
}

}  // namespace

ExitProcedure& ExitStep() { return Program().exitStep; }

void internal::PollHost() {
  TakeHostInput(Running().host->Poll(KeyRoom()));
  ServiceTimer();
}

void internal::EndOnBreak() {
  Machine::ProgramState& program = Program();
  if (!program.breakPending) return;
  program.breakPending = false;
  // The program is already ending: its exit steps run to their end.
  if (program.ending) return;
  if (program.breakShown) TeletypeWrite("^C\r\n");
  throw ProgramEnd{255, true, {}, {}};
}

// What was typed before a break is not for the program any more: it ends at its next console read
// or write, and its exit steps read no keys. The keyboard is emptied as at power-on.
void RequestBreak(bool shown) {
  Machine::ProgramState& program = Program();
  if (!program.breakPending) program.breakShown = shown;
  program.breakPending = true;
  internal::ResetKeyboard();
}
bool BreakRequested() { return Program().breakPending; }

void ConsoleCheckpoint() {
  internal::PollHost();
  internal::EndOnBreak();
}

void Exit(int code) { throw ProgramEnd{code, false, {}, {}}; }

void RunTimeError(int code, std::string_view file) {
  std::string report = "Run-time error " + std::to_string(code) + ": " + DosErrorName(code) + ".";
  TeletypeWrite(report + "\r\n");
  throw ProgramEnd{code, false, report, std::string(file)};
}

Host& CurrentHost() { return *Running().host; }

ProgramResult Machine::Run(Host& on, const std::function<void()>& run) {
  PowerOn(on);
  ProgramResult result;
  try {
    run();
  } catch (const ProgramEnd& end) {
    result.exitCode = end.code;
    result.brokeOff = end.brokeOff;
    result.runTimeError = end.report;
    result.failedFile = end.file;
  } catch (...) {
    program.ending = true;
    RunExitSteps();
    throw;
  }
  program.ending = true;
  RunExitSteps();
  on.Present(screen);
  return result;
}

}  // namespace pc
