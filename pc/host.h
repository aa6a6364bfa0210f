// What the emulated PC is shown on and fed from. A host shows the machine's state and returns
// what its user typed to the machine's waits; nothing above pc/ knows which host runs.
#pragma once
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/timing.h"

namespace pc {

class ScreenCapture;

// What a host read from its user: the key words typed since the last break, in order, and whether
// a break came (Ctrl-C, a signal, a hangup, the window closed), which drops what was typed before.
// A break the user typed is answered on the screen with "^C"; one that is not the user's (a BBS
// caller's hangup, the end of the caller's time) ends the program the same way, without it.
struct HostInput {
  std::vector<uint16_t> keys;
  bool breakRequested = false;
  bool breakShown = true;

  void Key(uint16_t keyword) { keys.push_back(keyword); }
  // The first break decides how the program ends: what follows it finds the program ending.
  void Break(bool shown = true) {
    keys.clear();
    if (!breakRequested) breakShown = shown;
    breakRequested = true;
  }
  bool Empty() const { return keys.empty() && !breakRequested; }
};

class Host {
 public:
  virtual ~Host() = default;

  // The machine's clock, counted from the moment the program started.
  virtual Nanoseconds Now() = 0;
  // How many key words the machine holds typed ahead of the program before this host stops
  // reading: a raw terminal hands its bytes over in order, and the user's input waits there.
  virtual size_t ReadAhead() const { return 4096; }
  // Sleeps until input has arrived or until the moment until (Forever: no moment), whichever comes
  // first, and returns what was read. room is how many key words the machine takes now: a host
  // reads no more once it has that many (one read of its own may go past), and what it does not
  // read waits where it came from. A break is read whatever the room.
  virtual HostInput WaitForInput(Nanoseconds until, size_t room) = 0;
  // The same, and until descriptor has something to read. A host that takes no input while a
  // child program runs just waits for the descriptor.
  virtual HostInput WaitForInputOr(int descriptor, Nanoseconds until, size_t) {
    pollfd p{descriptor, POLLIN, 0};
    Nanoseconds left = until == Forever ? -1 : std::max<Nanoseconds>(0, until - Now());
    // Rounded up, so that the wait does not end before its moment.
    poll(&p, 1,
         left < 0 ? -1
                  : static_cast<int>(std::min<Nanoseconds>((left + 999'999) / 1'000'000, INT_MAX)));
    return {};
  }
  // Returns whatever input has already arrived, without waiting.
  virtual HostInput Poll(size_t room) = 0;
  // Shows the screen and the palette as they are now: screen.Take gives them as they show in a
  // frame, with what changed since the host last took them. While the machine waits the screen
  // stays as it is but for its blinking, so a host may take it again from the same capture until
  // the next Present, for a blink or a frame it could not send at once.
  virtual void Present(ScreenCapture& screen) = 0;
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
