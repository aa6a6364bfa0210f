// What the parts of the machine share among themselves and with nothing above pc/.
#pragma once
#include <cstdint>

#include "host.h"
#include "timing.h"

namespace pc::internal {

// The host the program runs on, set at power-on.
extern Host* TheHost;

// Runs the timer interrupt for every tick that has fallen due.
void ServiceTimer();
// The moment of the next timer interrupt: waits end there so that the handler runs on time.
Nanoseconds NextTimerInterrupt();
// Takes in what the host has, without waiting.
void TakeInput();
// Ends the program with "^C" when a break is pending and the program is not already ending.
void EndOnBreak();

// Power-on states of the parts.
void ResetDac();
void ResetKeyboard();
void ResetClock();

}  // namespace pc::internal
