/*
 * Puts a single handler on the machine's timer vector, which calls the handler found there first
 * and then the hooks, oldest first. The vector is taken over by the first hook and given back when
 * the last is removed.
 */
#include "toolkit/timer.h"

#include <vector>

#include "pc/clock.h"
#include "toolkit/exit_steps.h"
#include "toolkit/library_memory.h"

namespace toolkit {

namespace {

void OnTimerInterrupt() {
  LibraryMemory& library = Library();
  library.machineVector();
  for (const LibraryMemory::TimerHook& hook : library.timerHooks) hook.handler();
}

// The chain only counts where everything in it does.
void SetChain(const LibraryMemory& library) {
  bool counts = library.machineWork == pc::TickWork::Counts;
  for (const LibraryMemory::TimerHook& hook : library.timerHooks)
    counts = counts && hook.work == HookWork::Counts;
  pc::SetTimerVector(OnTimerInterrupt, counts ? pc::TickWork::Counts : pc::TickWork::MayDraw);
}

void Unhook() {
  LibraryMemory& library = Library();
  // Exit steps run newest first, so the hook to remove is the last in the list.
  library.timerHooks.pop_back();
  if (library.timerHooks.empty()) {
    pc::SetTimerVector(library.machineVector, library.machineWork);
  } else {
    SetChain(library);
  }
}

}  // namespace

void HookTimer(TimerHandler handler, HookWork work) {
  LibraryMemory& library = Library();
  // Later hooks would find OnTimerInterrupt on the vector; saving that would make it call itself
  // without end.
  if (library.timerHooks.empty()) {
    library.machineVector = pc::GetTimerVector();
    library.machineWork = pc::GetTimerWork();
  }
  library.timerHooks.push_back({handler, work});
  SetChain(library);
  AddExitStep(Unhook);
}

void WaitForTimerInterrupt() { pc::WaitForTimerInterrupt(); }

}  // namespace toolkit
