// The emulated PC in an SDL2 window, as a VGA monitor shows it: the 720x400 picture of 9x16
// cells stretched to a 4:3 screen, keys as BIOS key words, closing the window as Ctrl-Break.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "hosts/picture/picture_host.h"
#include "hosts/picture/vga_picture.h"
#include "hosts/window/display_loss.h"
#include "hosts/window/speaker.h"
#include "pc/machine.h"

namespace hosts {

// Runs the program in a window; once it has ended by itself the window keeps its last screen
// until the user presses a key or closes it. Returns the exit code, or NoWindow (window_module.h)
// when no window opened on a display.
int RunInWindow(pc::Machine& machine, void (*program)());

class WindowHost : public PictureHost {
 public:
  // Opens the window; SDL's video must have been started. Throws std::runtime_error on failure.
  WindowHost();
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  pc::Nanoseconds Now() override;
  pc::HostInput Poll(size_t room) override;
  void Bell() override;

  // Keeps showing the screen, blinking as it does, until a key is pressed or the window closed;
  // the title says so.
  void ShowUntilDismissed();

  // What the window shows, read back from the renderer as 0x00RRGGBB rows: the picture enlarged
  // dot for dot by WholeScale (its width and height first), and the whole window.
  std::vector<uint32_t> ReadEnlargedPicture(int& width, int& height);
  std::vector<uint32_t> ReadWindow(int& width, int& height);
  SDL_Window* Window() const { return window_; }
  // The frame whose picture the window shows.
  int64_t ShownFrame() const { return shownFrame_; }
  bool Closed() const { return closed_; }
  // The connection to the window's display has broken, or the window has gone.
  bool DisplayLost() const { return displayWatch_.Lost(); }
  const Speaker& PcSpeaker() const { return speaker_; }

 private:
  void Read(const SDL_Event& event, pc::HostInput& input);
  bool ReadKeyThatFits(pc::HostInput& input, size_t room);
  void Show() override;
  void Draw(bool show);
  void WaitForEvent(pc::Nanoseconds until) override;

  std::chrono::steady_clock::time_point epoch_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;
  int enlargedWidth_ = 0;
  int enlargedHeight_ = 0;
  Speaker speaker_;
  DisplayWatch displayWatch_;
  Picture pixels_;
  // The cell of the cursor in the picture, to draw again where the cursor leaves it.
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int64_t shownFrame_ = -1;
  bool everShown_ = false;
  bool exposed_ = false;
  bool closed_ = false;
  bool keyPressed_ = false;
  bool programEnded_ = false;
  // A press taken as a key word with Ctrl or Alt: the text SDL may send for it is not typed.
  bool swallowText_ = false;
};

}  // namespace hosts
