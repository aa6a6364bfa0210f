#include "hosts/window/display_loss.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace hosts {

struct DisplayWatch::Noted {
  bool lost = false;
  Window ownWindow = 0;
  XErrorHandler otherErrors = nullptr;
};

namespace {

// The watch whose handlers are in place: Xlib tells a handler nothing of whom it is for, and
// keeps the handlers once the watch has gone.
DisplayWatch::Noted* Watching = nullptr;

int NoteLoss(Display*) {
  if (Watching != nullptr) Watching->lost = true;
  return 0;
}

void NoteLossAndGoOn(Display*, void*) {
  if (Watching != nullptr) Watching->lost = true;
}

// An error about the window itself means that something has destroyed it; any other error is
// left to the handler before.
int NoteWindowLoss(Display* display, XErrorEvent* error) {
  if (Watching == nullptr) return 0;
  if (error->resourceid == Watching->ownWindow) {
    Watching->lost = true;
    return 0;
  }
  return Watching->otherErrors != nullptr ? Watching->otherErrors(display, error) : 0;
}

}  // namespace

DisplayWatch::DisplayWatch() : noted_(std::make_unique<Noted>()) {}

DisplayWatch::~DisplayWatch() {
  if (Watching == noted_.get()) Watching = nullptr;
}

bool DisplayWatch::Lost() const { return noted_->lost; }

// Xlib's handlers of a broken connection, and of an error, end the process; these note the loss
// of the display or of the window and return, and Xlib makes each later call on a broken
// connection fail at once. Xlib is taken from the process, where SDL has loaded it, not linked:
// a window on Wayland never needs it.
void DisplayWatch::Watch(SDL_Window* window) {
  noted_->lost = false;
  Watching = noted_.get();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  auto setHandler =
      reinterpret_cast<XIOErrorHandler (*)(XIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
  auto setExitHandler = reinterpret_cast<void (*)(Display*, XIOErrorExitHandler, void*)>(
      dlsym(xlib, "XSetIOErrorExitHandler"));
  auto setErrorHandler =
      reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  // Without the exit handler (libX11 before 1.7) Xlib ends the process after any handler.
  if (setHandler != nullptr && setExitHandler != nullptr) {
    setHandler(NoteLoss);
    setExitHandler(info.info.x11.display, NoteLossAndGoOn, nullptr);
  }
  if (setErrorHandler != nullptr) {
    noted_->ownWindow = info.info.x11.window;
    XErrorHandler before = setErrorHandler(NoteWindowLoss);
    if (before != NoteWindowLoss) noted_->otherErrors = before;
  }
  dlclose(xlib);
}

}  // namespace hosts
