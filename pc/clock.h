// The machine's time: the frame clock's retrace and the timer interrupt (interrupt 8).
#pragma once
#include <cstdint>

#include "pc/timing.h"

namespace pc {

Nanoseconds Now();
// Sleeps until the deadline. Timer interrupts fall due meanwhile; a break ends the program.
void WaitUntil(Nanoseconds deadline);
// Returns at the start of the next frame of the fixed frame clock, never twice within one frame.
void WaitRetrace();

// The timer interrupt (interrupt 8). The BIOS handler counts the time of day.
using InterruptHandler = void (*)();
// What the handler in place does at a tick. One that only counts, for the program to read once
// it runs (as the BIOS's does), changes nothing a host shows while the program sleeps: a sleep
// does not wake for its ticks, which run in order as soon as the machine wakes for anything
// else. One that may draw runs at its tick.
enum class TickWork { Counts, MayDraw };
InterruptHandler GetTimerVector();
TickWork GetTimerWork();
void SetTimerVector(InterruptHandler handler, TickWork work = TickWork::MayDraw);
void BiosTimerHandler();
uint32_t BiosTickCount();
// Sleeps until the next timer interrupt has been handled.
void WaitForTimerInterrupt();

}  // namespace pc
