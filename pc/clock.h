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
InterruptHandler GetTimerVector();
void SetTimerVector(InterruptHandler handler);
void BiosTimerHandler();
uint32_t BiosTickCount();
// Sleeps until the next timer interrupt has been handled.
void WaitForTimerInterrupt();

}  // namespace pc
