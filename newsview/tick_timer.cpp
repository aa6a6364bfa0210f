/*
 * Counts timer interrupts through a hook and lets callers sleep until the count since the last
 * reset is high enough.
 */
#include "newsview/tick_timer.h"

#include "toolkit/timer.h"

namespace newsview {

std::atomic<uint16_t> TickCount{0};

namespace {

void CountTick() { TickCount.fetch_add(1); }

}  // namespace

void InstallTickTimer() {
  TickCount.store(0);
  toolkit::HookTimer(CountTick, toolkit::HookWork::Counts);
}

void ResetTicks() { TickCount.store(0); }

// Returns at once if the count is already there, so 0 never waits.
void WaitTicks(uint16_t ticks) {
  while (TickCount.load() < ticks) toolkit::WaitForTimerInterrupt();
}

}  // namespace newsview
