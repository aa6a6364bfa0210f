#include "toolkit/timer.h"

#include <vector>

#include "pc/clock.h"
#include "toolkit/exit_steps.h"
#include "toolkit/library_memory.h"

namespace kuv {

namespace {

void OnTimerInterrupt() {
  LibraryMemory& library = Library();
  library.machineVector();
  for (TimerHandler hook : library.timerHooks) hook();
}

void Unhook() {
  LibraryMemory& library = Library();
  library.timerHooks.pop_back();
  if (library.timerHooks.empty()) pc::SetTimerVector(library.machineVector);
}

}  // namespace

void HookTimer(TimerHandler handler) {
  LibraryMemory& library = Library();
  if (library.timerHooks.empty()) {
    library.machineVector = pc::GetTimerVector();
    pc::SetTimerVector(OnTimerInterrupt);
  }
  library.timerHooks.push_back(handler);
  AddExitStep(Unhook);
}

void WaitForTimerInterrupt() { pc::WaitForTimerInterrupt(); }

}  // namespace kuv
