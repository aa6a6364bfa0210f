// The PC timer's interrupt, about 18.2 a second, for a program's own pacing.
#pragma once

namespace toolkit {

using TimerHandler = void (*)();
// What a hook does at a tick: one that only counts, for the program to read once it runs, lets
// the machine sleep through ticks and run them as it wakes; one that may draw runs at its tick.
enum class HookWork { Counts, MayDraw };
// Calls handler at every timer interrupt after the handlers in place before it (the BIOS's keeps
// the time of day going). An exit step takes it off again.
void HookTimer(TimerHandler handler, HookWork work = HookWork::MayDraw);
// Sleeps until the next timer interrupt has been handled.
void WaitForTimerInterrupt();

}  // namespace toolkit
