// The tick timer: counts the PC timer's interrupts (about 18.2 a second) for the program's pacing.
#pragma once
#include <atomic>
#include <cstdint>

namespace newsview {

// Raised at each timer interrupt, cleared by ResetTicks, read by WaitTicks; every access is one
// whole word.
extern std::atomic<uint16_t> TickCount;

// Hooks the timer interrupt until the program ends.
void InstallTickTimer();

void ResetTicks();
// Sleeps until TickCount is at least ticks.
void WaitTicks(uint16_t ticks);

}  // namespace newsview
