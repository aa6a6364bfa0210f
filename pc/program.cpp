#include "pc/program.h"

#include "pc/dos.h"
#include "pc/machine_internal.h"
#include "pc/screen_capture.h"
#include "pc/video.h"

namespace pc {

ExitProcedure ExitStep = nullptr;
Host* internal::TheHost = nullptr;

ScreenCapture& internal::Screen() {
  static ScreenCapture capture;
  return capture;
}

namespace {

struct ProgramEnd {
  int code;
  bool brokeOff;
  std::string report;
  std::string file;
};

volatile bool BreakPending = false;
bool BreakShown = true;
bool Ending = false;

void RunExitSteps() {
  while (ExitStep != nullptr) {
    ExitProcedure step = ExitStep;
    ExitStep = nullptr;
    step();
  }
}

}  // namespace

void internal::PollHost() {
  TakeHostInput(TheHost->Poll(KeyRoom()));
  ServiceTimer();
}

void internal::EndOnBreak() {
  if (!BreakPending) return;
  BreakPending = false;
  // The program is already ending: its exit steps run to their end.
  if (Ending) return;
  if (BreakShown) TeletypeWrite("^C\r\n");
  throw ProgramEnd{255, true, {}, {}};
}

// What was typed before a break is not for the program any more: it ends at its next console read
// or write, and its exit steps read no keys. The keyboard is emptied as at power-on.
void RequestBreak(bool shown) {
  if (!BreakPending) BreakShown = shown;
  BreakPending = true;
  internal::ResetKeyboard();
}
bool BreakRequested() { return BreakPending; }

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

void Bell() { internal::TheHost->Bell(); }

Host& CurrentHost() { return *internal::TheHost; }

void PowerOn(Host& host) {
  internal::TheHost = &host;
  internal::Screen().Reset();
  SetVideoMode(3);
  internal::ResetKeyboard();
  internal::ResetClock();
  BreakPending = false;
  BreakShown = true;
  Ending = false;
  ExitStep = nullptr;
  host.PoweredOn();
}

ProgramResult RunProgram(Host& host, void (*program)()) {
  PowerOn(host);
  ProgramResult result;
  try {
    program();
  } catch (const ProgramEnd& end) {
    result.exitCode = end.code;
    result.brokeOff = end.brokeOff;
    result.runTimeError = end.report;
    result.failedFile = end.file;
  } catch (...) {
    Ending = true;
    RunExitSteps();
    throw;
  }
  Ending = true;
  RunExitSteps();
  host.Present(internal::Screen());
  return result;
}

}  // namespace pc
