// What the hosts that draw the screen as a picture (a window, a web page) share: the wait that
// shows the screen's blinking at the moments it changes while it waits for input.
#pragma once
#include <algorithm>

#include "../../pc/host.h"
#include "../../pc/screen_capture.h"
#include "../../pc/timing.h"

namespace pc {

class PictureHost : public Host {
 public:
  void WaitForInput(Nanoseconds until) override {
    inputArrived_ = false;
    for (;;) {
      Poll();
      if (inputArrived_) return;
      Nanoseconds now = Now();
      if (now >= until) return;
      Nanoseconds animation = NextAnimationMoment(now);
      if (animation <= now) {
        Present();
        continue;
      }
      WaitForEvent(std::min(until, animation));
      if (Now() >= animation) Present();
    }
  }

 protected:
  // The next moment the screen shows otherwise by itself; Forever while nothing changes.
  static Nanoseconds NextAnimationMoment(Nanoseconds now) {
    int64_t next = CaptureScreen(FrameAt(now)).NextChange();
    return next == NoFrame ? Forever : FrameStart(next);
  }
  // Sleeps until an event arrives or the moment, leaving the event for Poll to take.
  virtual void WaitForEvent(Nanoseconds until) = 0;

  // A key word or a break has been pushed into the machine since the wait began.
  bool inputArrived_ = false;
};

}  // namespace pc
