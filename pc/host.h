// What the emulated PC is shown on and fed from. A host reads the machine's state and pushes keys,
// breaks and time into it; nothing above pc/ knows which host runs.
#pragma once
#include <poll.h>

#include "timing.h"

namespace pc {

class Host {
 public:
  virtual ~Host() = default;

  // The machine's clock, counted from the moment the program started.
  virtual Nanoseconds Now() = 0;
  // Sleeps until the deadline, or, when wakeOnInput, until a key or a break has arrived. Whatever
  // input arrives meanwhile is pushed into the machine. Must not return early without cause.
  virtual void Idle(Nanoseconds deadline, bool wakeOnInput) = 0;
  // Takes in whatever input has already arrived, without waiting.
  virtual void Poll() = 0;
  // Sleeps until descriptor has something to read, a break has arrived or the deadline; input
  // that arrives meanwhile is pushed into the machine. May return sooner, when other input came.
  // A host that takes no input while a child program runs just waits for the descriptor.
  virtual void IdleOn(int descriptor, Nanoseconds /*deadline*/) {
    pollfd p{descriptor, POLLIN, 0};
    poll(&p, 1, -1);
  }
  // Shows the screen and the palette as they are now.
  virtual void Present() = 0;
  // The whole DAC has just been written (the write index wrapped past entry 255).
  virtual void PaletteWritten() {}
  // A vertical retrace has just begun and the program has seen it.
  virtual void Retrace() {}
  virtual void Bell() {}
  // A child program is about to run, and has ended; the terminal host gives the terminal back.
  virtual void ChildStarting() {}
  virtual void ChildEnded() {}
};

}  // namespace pc
