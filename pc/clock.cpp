#include "pc/clock.h"

#include <algorithm>

#include "pc/machine_internal.h"
#include "pc/program.h"
#include "pc/screen_capture.h"

namespace pc {

namespace {

InterruptHandler TimerVector = BiosTimerHandler;
TickWork TimerWork = TickWork::Counts;
uint32_t BiosTicks = 0;
int64_t TicksHandled = 0;
int64_t LastRetraceFrame = -1;

}  // namespace

void internal::ResetClock() {
  TimerVector = BiosTimerHandler;
  TimerWork = TickWork::Counts;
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

// A handler that only counts is caught up the next time the timer is serviced, which every wake
// does before the program runs: a sleep wakes for each tick only for a handler that may draw.
Nanoseconds internal::NextTimerWake() {
  return TimerWork == TickWork::Counts ? Forever : NextTimerInterrupt();
}

Nanoseconds Now() { return internal::TheHost->Now(); }

void internal::Sleep(Nanoseconds until, int descriptor) {
  ServiceTimer();
  if (BreakRequested()) return;
  TheHost->Present(Screen());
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
TickWork GetTimerWork() { return TimerWork; }
void SetTimerVector(InterruptHandler handler, TickWork work) {
  TimerVector = handler;
  TimerWork = work;
}
void BiosTimerHandler() { ++BiosTicks; }
uint32_t BiosTickCount() { return BiosTicks; }

void WaitForTimerInterrupt() { WaitUntil(internal::NextTimerInterrupt()); }

}  // namespace pc
