// What the emulated PC is shown on and fed from. A host reads the machine's state and pushes keys,
// breaks and time into it; nothing above pc/ knows which host runs.
#pragma once
#include <poll.h>

#include <algorithm>
#include <climits>

#include "timing.h"

namespace pc {

class Host {
 public:
  virtual ~Host() = default;

  // The machine's clock, counted from the moment the program started.
  virtual Nanoseconds Now() = 0;
  // Sleeps until new input has arrived and been pushed into the machine (a key word or a break),
  // or until the moment until (Forever: no moment), whichever comes first. Input that waits in the
  // machine unread is no cause to return; the machine decides what a wake means and when to wake.
  virtual void WaitForInput(Nanoseconds until) = 0;
  // The same, and until descriptor has something to read. A host that takes no input while a
  // child program runs just waits for the descriptor.
  virtual void WaitForInputOr(int descriptor, Nanoseconds until) {
    pollfd p{descriptor, POLLIN, 0};
    Nanoseconds left = until == Forever ? -1 : std::max<Nanoseconds>(0, until - Now());
    // Rounded up, so that the wait does not end before its moment.
    poll(&p, 1,
         left < 0 ? -1
                  : static_cast<int>(std::min<Nanoseconds>((left + 999'999) / 1'000'000, INT_MAX)));
  }
  // Takes in whatever input has already arrived, without waiting.
  virtual void Poll() = 0;
  // Shows the screen and the palette as they are now.
  virtual void Present() = 0;
  // The whole DAC has just been written (the write index wrapped past entry 255).
  virtual void PaletteWritten() {}
  // A vertical retrace has just begun and the program has seen it.
  virtual void Retrace() {}
  virtual void Bell() {}
  // Power-on is done: the machine's keyboard is empty and takes keys from now on.
  virtual void PoweredOn() {}
  // A child program is about to run, and has ended; the terminal host gives the terminal back.
  virtual void ChildStarting() {}
  virtual void ChildEnded() {}
};

}  // namespace pc
