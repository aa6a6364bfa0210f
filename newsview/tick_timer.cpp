#include "tick_timer.h"

#include "../pc/machine.h"

std::atomic<uint16_t> TickCount{0};

namespace {

pc::InterruptHandler PreviousTimerVector = nullptr;
pc::ExitProcedure PreviousExitStep = nullptr;

}  // namespace

void TickHandler() {
  // The previous handler keeps the BIOS time of day going; our count follows it.
  PreviousTimerVector();
  TickCount.fetch_add(1);
}

void RemoveTickTimer() {
  pc::ExitStep = PreviousExitStep;
  pc::SetTimerVector(PreviousTimerVector);
}

void InstallTickTimer() {
  TickCount.store(0);
  PreviousExitStep = pc::ExitStep;
  pc::ExitStep = RemoveTickTimer;
  PreviousTimerVector = pc::GetTimerVector();
  pc::SetTimerVector(TickHandler);
}

void ResetTicks() { TickCount.store(0); }

void WaitTicks(uint16_t ticks) {
  while (TickCount.load() < ticks) pc::WaitForTimerInterrupt();
}
