#include "pc/clock.h"

#include <algorithm>

#include "pc/machine_internal.h"
#include "pc/program.h"

namespace pc {

namespace {

InterruptHandler TimerVector = BiosTimerHandler;
uint32_t BiosTicks = 0;
int64_t TicksHandled = 0;
int64_t LastRetraceFrame = -1;

}  // namespace

void internal::ResetClock() {
  TimerVector = BiosTimerHandler;
  BiosTicks = 0;
  TicksHandled = TicksBy(TheHost->Now());
  LastRetraceFrame = -1;
}

void internal::ServiceTimer() {
  int64_t due = TicksBy(TheHost->Now());
  while (TicksHandled < due) {
    ++TicksHandled;
    TimerVector();
  }
}

Nanoseconds internal::NextTimerInterrupt() { return TickTime(TicksHandled + 1); }

// The BIOS handler only counts, and the count is caught up the next time the timer is serviced: a
// sleep wakes for each tick only when the program has a handler of its own that may act on it.
Nanoseconds internal::NextTimerWake() {
  return TimerVector == BiosTimerHandler ? Forever : NextTimerInterrupt();
}

Nanoseconds Now() { return internal::TheHost->Now(); }

void internal::Sleep(Nanoseconds until, int descriptor) {
  ServiceTimer();
  if (BreakRequested()) return;
  TheHost->Present();
  Nanoseconds wake = std::min(until, NextTimerWake());
  TakeHostInput(descriptor < 0 ? TheHost->WaitForInput(wake, KeyRoom())
                                : TheHost->WaitForInputOr(descriptor, wake, KeyRoom()));
  ServiceTimer();
}

void WaitUntil(Nanoseconds deadline) {
  for (;;) {
    internal::ServiceTimer();
    internal::EndOnBreak();
    if (internal::TheHost->Now() >= deadline) return;
    internal::Sleep(deadline);
  }
}

void WaitRetrace() {
  int64_t next = FrameAt(Now()) + 1;
  if (next <= LastRetraceFrame) next = LastRetraceFrame + 1;
  WaitUntil(FrameStart(next));
  LastRetraceFrame = next;
  internal::TheHost->Retrace();
}

InterruptHandler GetTimerVector() { return TimerVector; }
void SetTimerVector(InterruptHandler handler) { TimerVector = handler; }
void BiosTimerHandler() { ++BiosTicks; }
uint32_t BiosTickCount() { return BiosTicks; }

void WaitForTimerInterrupt() { WaitUntil(internal::NextTimerInterrupt()); }

}  // namespace pc
