// The emulated PC on a web page: the 720x400 VGA picture in a canvas, the page's keys and pasted
// text as BIOS key words, and waits that hand the thread back to the browser until an event or
// their moment, so that a program waiting for a key costs nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "../picture/picture_host.h"
#include "../../pc/screen_capture.h"
#include "../picture/vga_picture.h"

namespace pc {

class WebHost : public PictureHost {
 public:
  WebHost();

  Nanoseconds Now() override;
  void Poll() override;
  void Present() override;

  // Shows the program's last screen, blinking as it does, until the page goes.
  [[noreturn]] void ShowLastScreen();

 private:
  void Take(int kind, int modifiers, const char* code, const char* text);
  // Returns to the browser until an event or the moment.
  void WaitForEvent(Nanoseconds until) override;

  double epoch_;
  Nanoseconds last_ = 0;
  ShownScreen shown_;
  Picture picture_;
  std::vector<uint8_t> dots_;  // the picture as the canvas takes it: R, G, B, A
  bool everShown_ = false;
};

// Runs the program on the page and reports its end to the page; offered is the file the page
// offers to save when the program has ended, empty for none.
[[noreturn]] void RunOnPage(void (*program)(), std::string (*offered)());

}  // namespace pc
