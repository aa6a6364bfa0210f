// What the parts of the machine share among themselves and with nothing above pc/.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/host.h"
#include "pc/timing.h"

namespace pc::internal {

// Runs the timer interrupt for every tick that has fallen due.
void ServiceTimer();
// The moment of the next timer interrupt.
Nanoseconds NextTimerInterrupt();
// The moment a sleep must end for the timer interrupt to run on time; Forever when nothing needs
// it.
Nanoseconds NextTimerWake();
// The machine's one sleep: shows the screen, then sleeps until new input arrives, descriptor (when
// not -1) has something to read, the moment until or NextTimerWake, whichever is first, and runs
// the timer interrupts that fell due. Returns at once when a break is pending.
void Sleep(Nanoseconds until, int descriptor = -1);
// Takes in what the host has read, without waiting.
void PollHost();
// How many key words the machine takes from its host now; and what the host read, into the
// keyboard (a break first drops what waits there).
size_t KeyRoom();
void TakeHostInput(HostInput input);
// Ends the program with "^C" when a break is pending and the program is not already ending.
void EndOnBreak();

// The power-on states of the DAC and of the keyboard.
void ResetDac();
void ResetKeyboard();

}  // namespace pc::internal
