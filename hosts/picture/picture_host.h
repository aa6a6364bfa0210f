// What the hosts that draw the screen as a picture (a window, a web page) share: the wait that
// shows the screen's blinking at the moments it changes while it waits for input.
#pragma once
#include <algorithm>

#include "pc/host.h"
#include "pc/screen_capture.h"
#include "pc/timing.h"

namespace hosts {

class PictureHost : public pc::Host {
 public:
  pc::HostInput WaitForInput(pc::Nanoseconds until, size_t room) override {
    for (;;) {
      pc::HostInput input = Poll(room);
      if (!input.Empty()) return input;
      pc::Nanoseconds now = Now();
      if (now >= until) return input;
      pc::Nanoseconds animation = NextAnimationMoment(now);
      if (animation <= now) {
        Show();
        continue;
      }
      WaitForEvent(std::min(until, animation));
      if (Now() >= animation) Show();
    }
  }
  void Present(pc::ScreenCapture& screen) override {
    screen_ = &screen;
    Show();
  }

 protected:
  // The next moment the screen shows otherwise by itself; Forever while nothing changes.
  pc::Nanoseconds NextAnimationMoment(pc::Nanoseconds now) const {
    int64_t next = screen_ == nullptr ? pc::NoFrame : screen_->NextChange(pc::FrameAt(now));
    return next == pc::NoFrame ? pc::Forever : pc::FrameStart(next);
  }
  // The machine's screen, from the first Present on; nullptr before it.
  pc::ScreenCapture* Capture() const { return screen_; }
  // Shows the screen as the capture last presented gives it now.
  virtual void Show() = 0;
  // Sleeps until an event arrives or the moment, leaving the event for Poll to read.
  virtual void WaitForEvent(pc::Nanoseconds until) = 0;

 private:
  pc::ScreenCapture* screen_ = nullptr;
};

}  // namespace hosts
