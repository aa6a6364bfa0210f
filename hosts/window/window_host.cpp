#include "hosts/window/window_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "hosts/window/display_loss.h"
#include "hosts/window/window_box.h"
#include "hosts/window/window_keys.h"
#include "hosts/window/window_module.h"

namespace hosts {

using pc::Forever;
using pc::FrameAt;
using pc::FrameStart;
using pc::HostInput;
using pc::KeyWordOfText;
using pc::Machine;
using pc::Nanoseconds;
using pc::ProgramResult;
using pc::ScreenChanges;
using pc::ShownScreen;

namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// Decodes the UTF-8 of a text input event one character at a time.
template <typename Each>
void ForEachCharacter(const char* text, Each each) {
  auto bytes = reinterpret_cast<const unsigned char*>(text);
  while (*bytes != 0) {
    char32_t c = *bytes++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more > 0) c &= (0x3F >> more);
    for (; more > 0 && (*bytes & 0xC0) == 0x80; --more) c = c << 6 | (*bytes++ & 0x3F);
    each(c);
  }
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Starts SDL's video on the display the environment names. Where that display has no server, SDL
// would fall back to a driver that shows nothing, so only the named display's driver is tried, and
// a driver without a screen is refused.
bool OpenDisplay() {
  bool x11 = Set("DISPLAY");
  bool wayland = Set("WAYLAND_DISPLAY");
  if (!x11 && !wayland) return false;
  if (x11 != wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  std::string_view driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    SDL_Quit();
    return false;
  }
  return true;
}

// Events that are no keys are taken at once; a key waits in SDL's queue until the words it may give
// fit in the keyboard buffer. Past this many queued events what the display sends waits in the
// display server, so that a long paste neither loses a key nor grows the program's memory.
constexpr int QueuedEventsBound = 512;
constexpr Uint32 FirstKeyEvent = SDL_KEYDOWN;
constexpr Uint32 LastKeyEvent = SDL_TEXTINPUT;

int QueuedEvents(Uint32 first, Uint32 last) {
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, first, last);
}

bool PopEvent(SDL_Event& event, Uint32 first, Uint32 last) {
  return SDL_PeepEvents(&event, 1, SDL_GETEVENT, first, last) == 1;
}

}  // namespace

WindowHost::WindowHost() : epoch_(std::chrono::steady_clock::now()) {
  SDL_Rect usable{0, 0, PictureWidth, PictureWidth * 3 / 4};
  SDL_GetDisplayUsableBounds(0, &usable);
  // The title bar and frame take some of the usable area.
  Box size = StartWindowSize(usable.w * 9 / 10, usable.h * 9 / 10);
  window_ = SDL_CreateWindow("KuV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) Fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_, PictureWidth / 2, PictureWidth * 3 / 8);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) Fail("cannot draw in the window");
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               PictureWidth, PictureHeight);
  if (picture_ == nullptr) Fail("cannot make the picture texture");
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  SDL_StartTextInput();
  displayWatch_.Watch(window_);
}

// Without its display SDL would wait for ever for the display's answers: what it holds is left to
// the process's end.
WindowHost::~WindowHost() {
  if (DisplayLost()) return;
  SDL_StopTextInput();
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

Nanoseconds WindowHost::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                              epoch_)
      .count();
}

void WindowHost::Read(const SDL_Event& event, HostInput& input) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      input.Break();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
        input.Break();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        exposed_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      swallowText_ = false;
      if (!event.key.repeat) keyPressed_ = true;
      SDL_Keycode key = event.key.keysym.sym;
      uint16_t modifiers = event.key.keysym.mod;
      if (IsBreakPress(key, modifiers)) {
        input.Break();
        swallowText_ = true;
        break;
      }
      uint16_t word = KeyWordOfPress(key, modifiers);
      if (word != 0) {
        input.Key(word);
        swallowText_ = (modifiers & (KMOD_CTRL | KMOD_ALT)) != 0;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (swallowText_) {
        swallowText_ = false;
        break;
      }
      ForEachCharacter(event.text.text, [&input](char32_t c) {
        if (uint16_t word = KeyWordOfText(c)) input.Key(word);
      });
      break;
    default:
      break;
  }
}

bool WindowHost::ReadKeyThatFits(HostInput& input, size_t room) {
  SDL_Event event;
  if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, FirstKeyEvent, LastKeyEvent) != 1) return false;
  // A text event's bytes are at least its characters.
  size_t words = event.type == SDL_TEXTINPUT ? std::strlen(event.text.text)
                 : event.type == SDL_KEYDOWN ? 1
                                             : 0;
  // Once the program has ended, a key only dismisses the last screen.
  if (!programEnded_ && input.keys.size() + words > room) return false;
  PopEvent(event, FirstKeyEvent, LastKeyEvent);
  Read(event, input);
  return true;
}

HostInput WindowHost::Poll(size_t room) {
  HostInput input;
  if (QueuedEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) < QueuedEventsBound) SDL_PumpEvents();
  SDL_Event event;
  while (PopEvent(event, SDL_FIRSTEVENT, FirstKeyEvent - 1) ||
         PopEvent(event, LastKeyEvent + 1, SDL_LASTEVENT))
    Read(event, input);
  while (ReadKeyThatFits(input, room)) {
  }
  if (DisplayLost() && !closed_) {
    closed_ = true;
    input.Break();
  }
  if (exposed_ && everShown_ && !DisplayLost()) Draw(true);
  return input;
}

void WindowHost::WaitForEvent(Nanoseconds until) {
  Nanoseconds now = Now();
  if (until <= now) return;
  // Rounded up, so that the wait does not end before its moment.
  Nanoseconds ms = (until - now + 999'999) / 1'000'000;
  if (QueuedEvents(FirstKeyEvent, LastKeyEvent) > 0) {
    // A key waits for room, so SDL's queue is not empty: sleep up to a frame instead, and look at
    // the events again after it.
    SDL_Delay(static_cast<Uint32>(std::min<Nanoseconds>(ms, FrameStart(1) / 1'000'000 + 1)));
    return;
  }
  int timeout = until == Forever ? -1 : static_cast<int>(std::min<Nanoseconds>(ms, 1'000'000));
  // The event stays in the queue for Poll to take.
  SDL_WaitEventTimeout(nullptr, timeout);
}

void WindowHost::Show() {
  if (DisplayLost() || Capture() == nullptr) return;
  int64_t frame = FrameAt(Now());
  ScreenChanges changes;
  const ShownScreen& screen = Capture()->Take(frame, changes);
  shownFrame_ = frame;
  if (everShown_ && !changes.Any() && !exposed_) return;
  if (!everShown_ || changes.all || changes.entries.any()) {
    RenderScreen(screen, pixels_);
  } else {
    // The cells that changed, and the cursor's cells where it moved or blinked.
    if (changes.cursor) {
      changes.rows[cursorRow_].Add(cursorColumn_, cursorColumn_);
      changes.rows[screen.cursorRow].Add(screen.cursorColumn, screen.cursorColumn);
    }
    RenderCells(screen, changes.rows, pixels_);
  }
  cursorColumn_ = screen.cursorColumn;
  cursorRow_ = screen.cursorRow;
  SDL_UpdateTexture(picture_, nullptr, pixels_.pixels.data(), PictureWidth * 4);
  everShown_ = true;
  Draw(true);
}

void WindowHost::Bell() { speaker_.Beep(FrameAt(Now())); }

void WindowHost::Draw(bool show) {
  exposed_ = false;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  Box box = ScreenBox(width, height);
  IntegerScale scale = WholeScale(box);
  int enlargedWidth = PictureWidth * scale.x;
  int enlargedHeight = PictureHeight * scale.y;
  if (enlarged_ == nullptr || enlargedWidth != enlargedWidth_ ||
      enlargedHeight != enlargedHeight_) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  enlargedWidth, enlargedHeight);
    if (enlarged_ == nullptr) Fail("cannot make the enlarged picture");
    SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    enlargedWidth_ = enlargedWidth;
    enlargedHeight_ = enlargedHeight;
  }
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect target{box.x, box.y, box.width, box.height};
  SDL_RenderCopy(renderer_, enlarged_, nullptr, &target);
  if (show) SDL_RenderPresent(renderer_);
}

std::vector<uint32_t> WindowHost::ReadEnlargedPicture(int& width, int& height) {
  if (!everShown_) Show();
  width = enlargedWidth_;
  height = enlargedHeight_;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  SDL_SetRenderTarget(renderer_, enlarged_);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  return pixels;
}

std::vector<uint32_t> WindowHost::ReadWindow(int& width, int& height) {
  if (!everShown_) Show();
  // What was presented is gone from the back buffer: draw it again, read it, then show it.
  Draw(false);
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4);
  SDL_RenderPresent(renderer_);
  return pixels;
}

void WindowHost::ShowUntilDismissed() {
  programEnded_ = true;
  SDL_SetWindowTitle(window_, "KuV (ended: press a key to close)");
  keyPressed_ = false;
  while (!closed_ && !keyPressed_) {
    Show();
    WaitForEvent(NextAnimationMoment(Now()));
    Poll(0);  // a key only dismisses the screen now
  }
}

int RunInWindow(Machine& machine, void (*program)()) {
  if (!OpenDisplay()) return NoWindow;
  std::optional<WindowHost> host;
  try {
    host.emplace();
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure.what());
    SDL_Quit();
    return NoWindow;
  }
  int code;
  try {
    ProgramResult result = machine.Run(*host, program);
    // A program that ended by itself leaves its last screen to be read; a break leaves at once.
    if (!result.brokeOff) host->ShowUntilDismissed();
    code = result.exitCode;
  } catch (const std::runtime_error& failure) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, failure.what());
    code = 1;
  }
  bool lost = host->DisplayLost();
  host.reset();
  if (!lost) SDL_Quit();
  return code;
}

}  // namespace hosts

extern "C" int KuvRunInWindow(pc::Machine& machine, void (*program)()) {
  return hosts::RunInWindow(machine, program);
}
