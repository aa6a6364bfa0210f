#include "web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "../../pc/clock.h"
#include "../../pc/keyboard.h"
#include "../../pc/program.h"
#include "web_keys.h"

// The page's side, in web_library.js.
extern "C" {
// Hands the thread to the browser until an event arrives or, when ms >= 0, ms have passed.
void kuv_web_wait(double ms);
// The oldest input not yet taken: its kind (WebInput), or 0 when there is none.
int kuv_web_next_input(int* modifiers, char* code, int codeSize, char* text, int textSize);
// Shows the picture, captured at moment ms of the machine's clock.
void kuv_web_show(const uint8_t* dots, int width, int height, double ms);
// The program has ended; name and data are the file to offer, or empty.
void kuv_web_ended(int exitCode, const char* name, const char* data, int size);
// Writes the files fetched with the page into the file system.
void kuv_web_put_files();
}

namespace pc {

WebHost::WebHost()
    : epoch_(emscripten_get_now()), dots_(static_cast<size_t>(PictureWidth) * PictureHeight * 4) {}

Nanoseconds WebHost::Now() {
  auto now = static_cast<Nanoseconds>(std::floor((emscripten_get_now() - epoch_) * 1e6));
  last_ = std::max(last_, now);
  return last_;
}

void WebHost::Take(int kind, int modifiers, const char* code, const char* text) {
  if (kind == WebBreak || (kind == WebKey && IsBreakKey(code, modifiers))) {
    RequestBreak();
    inputArrived_ = true;
    return;
  }
  if (uint16_t word = kind == WebKey ? KeyWordOfBrowserKey(code, text, modifiers)
                                     : KeyWordOfBrowserText(text)) {
    inputArrived_ |= PushKey(word);
  }
}

void WebHost::Poll() {
  int modifiers = 0;
  char code[32];
  char text[8];
  // Each input gives one key word at most: the rest waits on the page until there is room.
  while (KeysFree() > 0) {
    int kind = kuv_web_next_input(&modifiers, code, sizeof code, text, sizeof text);
    if (kind == 0) break;
    Take(kind, modifiers, code, text);
  }
}

void WebHost::WaitForEvent(Nanoseconds until) {
  Nanoseconds now = Now();
  if (until <= now) return;
  // Rounded up, so that the wait does not end before its moment.
  kuv_web_wait(until == Forever ? -1.0 : std::ceil(static_cast<double>(until - now) / 1e6));
}

void WebHost::Present() {
  Nanoseconds now = Now();
  ShownScreen screen = CaptureScreen(FrameAt(now));
  if (everShown_ && screen == shown_) return;
  shown_ = screen;
  everShown_ = true;
  RenderScreen(shown_, picture_);
  uint8_t* dot = dots_.data();
  for (uint32_t colour : picture_.pixels) {
    *dot++ = static_cast<uint8_t>(colour >> 16);
    *dot++ = static_cast<uint8_t>(colour >> 8);
    *dot++ = static_cast<uint8_t>(colour);
    *dot++ = 0xFF;
  }
  kuv_web_show(dots_.data(), PictureWidth, PictureHeight, static_cast<double>(now) / 1e6);
}

void WebHost::ShowLastScreen() {
  for (;;) {
    Present();
    WaitForEvent(NextAnimationMoment(Now()));
  }
}

void RunOnPage(void (*program)(), std::string (*offered)()) {
  kuv_web_put_files();
  static WebHost host;
  ProgramResult result = RunProgram(host, program);
  std::string name = offered();
  std::string data;
  if (!name.empty()) {
    std::ifstream in(name, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.good() && !in.eof()) name.clear();
  }
  kuv_web_ended(result.exitCode, name.c_str(), data.data(), static_cast<int>(data.size()));
  host.ShowLastScreen();
}

}  // namespace pc
