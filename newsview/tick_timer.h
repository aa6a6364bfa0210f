// The tick timer: counts the PC timer's interrupts (about 18.2 a second) for the program's pacing.
#pragma once
#include <atomic>
#include <cstdint>

// Raised by TickHandler, cleared by ResetTicks, read by WaitTicks; every access is one whole word.
extern std::atomic<uint16_t> TickCount;

// Hooks interrupt 8 and registers RemoveTickTimer as the newest exit step.
void InstallTickTimer();
// The exit step: puts the previous exit step and the previous interrupt-8 handler back.
void RemoveTickTimer();
void TickHandler();

void ResetTicks();
// Sleeps until TickCount is at least ticks.
void WaitTicks(uint16_t ticks);
