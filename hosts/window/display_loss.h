// A display whose connection breaks (the window's client killed, the server gone) as a closed
// window, not as the end of the process.
#pragma once
#include <SDL.h>

namespace pc {

// From now on a broken connection to the window's display is noted instead of ending the
// process, as Xlib would. Does nothing for a display that is not X11's.
void NoteDisplayLoss(SDL_Window* window);
// The connection to the display has broken since.
bool DisplayLost();

}  // namespace pc
