// What the hosts that draw the screen as a picture (a window, a web page) share: the wait that
// shows the screen's blinking at the moments it changes while it waits for input.
#pragma once
#include <algorithm>

#include "pc/host.h"
#include "pc/screen_capture.h"
#include "pc/timing.h"

namespace pc {

class PictureHost : public Host {
 public:
  HostInput WaitForInput(Nanoseconds until, size_t room) override {
    for (;;) {
      HostInput input = Poll(room);
      if (!input.Empty()) return input;
      Nanoseconds now = Now();
      if (now >= until) return input;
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
    int64_t next = NextScreenChange(FrameAt(now));
    return next == NoFrame ? Forever : FrameStart(next);
  }
  // Sleeps until an event arrives or the moment, leaving the event for Poll to read.
  virtual void WaitForEvent(Nanoseconds until) = 0;
};

}  // namespace pc
