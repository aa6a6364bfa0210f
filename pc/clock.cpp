#include "pc/clock.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/machine_internal.h"

namespace pc {

namespace {

Machine::ClockState& Clock() { return Running().clock; }
Host& TheHost() { return *Running().host; }

}  // namespace

void internal::ServiceTimer() {
  Machine::ClockState& clock = Clock();
  int64_t due = TicksBy(TheHost().Now());
  while (clock.ticksHandled < due) {
    ++clock.ticksHandled;
    clock.timerVector();
  }
}

Nanoseconds internal::NextTimerInterrupt() { return TickTime(Clock().ticksHandled + 1); }

// The BIOS handler only counts, and the count is caught up the next time the timer is serviced: a
// sleep wakes for each tick only when the program has a handler of its own that may act on it.
Nanoseconds internal::NextTimerWake() {
  return Clock().timerVector == BiosTimerHandler ? Forever : NextTimerInterrupt();
}

Nanoseconds Now() { return TheHost().Now(); }

void internal::Sleep(Nanoseconds until, int descriptor) {
  ServiceTimer();
  if (BreakRequested()) return;
  Host& host = TheHost();
  host.Present();
  Nanoseconds wake = std::min(until, NextTimerWake());
  TakeHostInput(descriptor < 0 ? host.WaitForInput(wake, KeyRoom())
                               : host.WaitForInputOr(descriptor, wake, KeyRoom()));
  ServiceTimer();
}

void WaitUntil(Nanoseconds deadline) {
  for (;;) {
    internal::ServiceTimer();
    internal::EndOnBreak();
    if (TheHost().Now() >= deadline) return;
    internal::Sleep(deadline);
  }
}

void WaitRetrace() {
  int64_t next = FrameAt(Now()) + 1;
  if (next <= Clock().lastRetraceFrame) next = Clock().lastRetraceFrame + 1;
  WaitUntil(FrameStart(next));
  Clock().lastRetraceFrame = next;
  TheHost().Retrace();
}

InterruptHandler GetTimerVector() { return Clock().timerVector; }
void SetTimerVector(InterruptHandler handler) { Clock().timerVector = handler; }
void BiosTimerHandler() { ++Clock().biosTicks; }
uint32_t BiosTickCount() { return Clock().biosTicks; }

void WaitForTimerInterrupt() { WaitUntil(internal::NextTimerInterrupt()); }

}  // namespace pc
