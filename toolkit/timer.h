// The PC timer's interrupt, about 18.2 a second, for a program's own pacing.
#pragma once

namespace kuv {

using TimerHandler = void (*)();
// Calls handler at every timer interrupt after the handlers in place before it (the BIOS's keeps
// the time of day going). An exit step takes it off again.
void HookTimer(TimerHandler handler);
// Sleeps until the next timer interrupt has been handled.
void WaitForTimerInterrupt();

}  // namespace kuv
