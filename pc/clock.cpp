#include "pc/clock.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/machine_internal.h"
#include "pc/screen_capture.h"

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

// A handler that only counts is caught up the next time the timer is serviced, which every wake
// does before the program runs: a sleep wakes for each tick only for a handler that may draw.
Nanoseconds internal::NextTimerWake() {
  return Clock().timerWork == TickWork::Counts ? Forever : NextTimerInterrupt();
}

Nanoseconds Now() { return TheHost().Now(); }

void internal::Sleep(Nanoseconds until, int descriptor) {
  ServiceTimer();
  if (BreakRequested()) return;
  Host& host = TheHost();
  host.Present(Running().screen);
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
TickWork GetTimerWork() { return Clock().timerWork; }
void SetTimerVector(InterruptHandler handler, TickWork work) {
  Clock().timerVector = handler;
  Clock().timerWork = work;
}
void BiosTimerHandler() { ++Clock().biosTicks; }
uint32_t BiosTickCount() { return Clock().biosTicks; }

void WaitForTimerInterrupt() { WaitUntil(internal::NextTimerInterrupt()); }

}  // namespace pc
