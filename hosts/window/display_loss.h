// A display whose connection breaks (the window's client killed, the server gone), or a window
// that another client destroys, as a closed window, not as the end of the process.
#pragma once
#include <SDL.h>

#include <memory>

namespace hosts {

class DisplayWatch {
 public:
  DisplayWatch();
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;

  // From now on a broken connection to the window's display, and an error about the window, are
  // noted instead of ending the process, as Xlib would. Does nothing for a display not X11's. One
  // watch at a time notes them.
  void Watch(SDL_Window* window);
  // The connection to the display has broken since, or the window has gone.
  bool Lost() const;

  // What Xlib's handlers note, in Xlib's own types.
  struct Noted;

 private:
  std::unique_ptr<Noted> noted_;
};

}  // namespace hosts
