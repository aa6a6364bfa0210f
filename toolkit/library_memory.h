// What the toolkit keeps for the running program, as a PC program's run-time library keeps its
// variables in the program's own memory: in the machine, made afresh whenever a program starts.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/program.h"
#include "toolkit/exit_steps.h"
#include "toolkit/fader.h"
#include "toolkit/timer.h"

namespace toolkit {

struct LibraryMemory : pc::ProgramMemory {
  // The console's attributes (see console.h), and the scan code still owed by GetKey after it
  // gave the 0 of an extended key.
  uint8_t currentAttribute = 7;
  uint8_t normalAttribute = 7;
  int pendingScanCode = -1;
  Palette startPalette{};
  // The machine's exit chain holds one procedure a link; each step added keeps the link it
  // replaced, to put back before the step runs.
  struct ExitLink {
    ExitStep step;
    pc::ExitProcedure previous;
  };
  std::vector<ExitLink> exitLinks;
  // The timer vector in place before the first hook and what it does, and the hooks in the order
  // they came.
  pc::InterruptHandler machineVector = nullptr;
  pc::TickWork machineWork = pc::TickWork::Counts;
  struct TimerHook {
    TimerHandler handler;
    HookWork work;
  };
  std::vector<TimerHook> timerHooks;
};

// The running program's.
LibraryMemory& Library();

}  // namespace toolkit
