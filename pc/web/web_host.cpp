#include "web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "clock.h"
#include "cp437.h"
#include "keyboard.h"
#include "program.h"
#include "speaker_tone.h"
#include "web_keys.h"

// The page's side, in web_library.js.
extern "C" {
// Hands the thread to the browser until an event arrives or, when ms >= 0, ms have passed.
void kuv_web_wait(double ms);
// The oldest input not yet taken: its kind (WebInput), or 0 when there is none. Of pasted text it
// gives at most characters characters, and keeps the rest for the next call.
int kuv_web_next_input(int* modifiers, char* code, int codeSize, char* text, int textSize,
                       int characters);
// Puts the rectangle of the picture into the canvas; dots is the whole picture, RGBA.
void kuv_web_draw(const uint8_t* dots, int x, int y, int width, int height);
// The picture drawn so far shows moment ms of the machine's clock.
void kuv_web_shown(double ms);
// The characters of a row have changed; text is the row as UTF-8.
void kuv_web_row(int row, const char* text);
// Sounds the PC speaker's beep.
void kuv_web_bell(double hz, double seconds);
// The program has ended; name and data are the file to offer, or empty.
void kuv_web_ended(int exitCode, const char* name, const char* data, int size, const char* kind,
                   const char* note);
// Writes the files fetched with the page into the file system.
void kuv_web_put_files();
}

namespace pc {

namespace {

// Longer than this without a wait, and the page would feel stuck: its keys and its Ctrl-C wait
// for the thread.
constexpr double LongestRunMs = 20;
// The most pasted characters taken in one go; the rest stay on the page, where a break can drop
// them.
constexpr int ChunkCharacters = 1024;

// What a cell shows, its colours resolved: two captures whose cell looks the same need no redraw.
struct CellLook {
  uint8_t character;
  uint32_t foreground;
  uint32_t background;
  int cursorFirst = 0;
  int cursorLast = -1;
  uint32_t cursorColour = 0;
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(const ShownScreen& screen, int column, int row) {
  const ShownCell& cell = screen.cells[row * screen.columns + column];
  CellLook look{cell.character, screen.Colour(cell.foreground), screen.Colour(cell.background)};
  if (screen.cursorShown && column == screen.cursorColumn && row == screen.cursorRow) {
    look.cursorFirst = screen.cursorLines.first;
    look.cursorLast = screen.cursorLines.last;
    look.cursorColour = screen.Colour(screen.cursorColour);
  }
  return look;
}

}  // namespace

WebHost::WebHost()
    : epoch_(emscripten_get_now()),
      lastYield_(epoch_),
      dots_(static_cast<size_t>(PictureWidth) * PictureHeight * 4) {}

Nanoseconds WebHost::Now() {
  auto now = static_cast<Nanoseconds>(std::floor((emscripten_get_now() - epoch_) * 1e6));
  last_ = std::max(last_, now);
  return last_;
}

void WebHost::Take(int kind, int modifiers, const char* code, const char* text) {
  if (kind == WebBreak) {
    RequestBreak();
    inputArrived_ = true;
    return;
  }
  if (kind == WebText) {
    for (uint16_t word : KeyWordsOfBrowserText(text)) inputArrived_ |= PushKey(word);
    return;
  }
  if (uint16_t word = KeyWordOfBrowserKey(code, text, modifiers)) inputArrived_ |= PushKey(word);
}

void WebHost::Poll() {
  YieldWhenLong();
  int modifiers = 0;
  char code[32];
  static char text[ChunkCharacters * 4 + 1];
  // A key press gives one key word at most, a piece of pasted text one a character: what does not
  // fit waits on the page until there is room.
  while (int room = std::min(KeysFree(), ChunkCharacters)) {
    int kind = kuv_web_next_input(&modifiers, code, sizeof code, text, sizeof text, room);
    if (kind == 0) break;
    Take(kind, modifiers, code, text);
  }
}

void WebHost::YieldWhenLong() {
  if (emscripten_get_now() - lastYield_ < LongestRunMs) return;
  Present();
  kuv_web_wait(0);
  lastYield_ = emscripten_get_now();
}

void WebHost::WaitForEvent(Nanoseconds until) {
  Nanoseconds now = Now();
  if (until <= now) return;
  // Rounded up, so that the wait does not end before its moment.
  kuv_web_wait(until == Forever ? -1.0 : std::ceil(static_cast<double>(until - now) / 1e6));
  lastYield_ = emscripten_get_now();
}

void WebHost::Present() {
  Nanoseconds now = Now();
  Show(CaptureScreen(FrameAt(now)), now);
}

void WebHost::ShowLastScreen() { Show(CaptureScreen(SteadyFrame), Now()); }

void WebHost::Show(const ShownScreen& screen, Nanoseconds at) {
  if (everShown_ && screen == shown_) return;
  bool drawn = false;
  for (int row = 0; row < ScreenRows; ++row) {
    drawn |= DrawChangedCells(screen, row);
    TellRowText(screen, row);
  }
  shown_ = screen;
  everShown_ = true;
  if (drawn) kuv_web_shown(static_cast<double>(at) / 1e6);
}

bool WebHost::DrawChangedCells(const ShownScreen& screen, int row) {
  bool all = !everShown_ || screen.columns != shown_.columns;
  int first = -1;
  int last = -1;
  for (int column = 0; column < screen.columns; ++column) {
    if (!all && LookOf(screen, column, row) == LookOf(shown_, column, row)) continue;
    RenderCell(screen, column, row, picture_);
    if (first < 0) first = column;
    last = column;
  }
  if (first < 0) return false;
  int cellWidth = PictureWidth / screen.columns;
  int x = first * cellWidth;
  int width = (last + 1 - first) * cellWidth;
  int y = row * CellLines;
  for (int line = y; line < y + CellLines; ++line) {
    size_t start = static_cast<size_t>(line) * PictureWidth + x;
    uint8_t* dot = dots_.data() + start * 4;
    for (size_t i = start; i < start + width; ++i) {
      uint32_t colour = picture_.pixels[i];
      *dot++ = static_cast<uint8_t>(colour >> 16);
      *dot++ = static_cast<uint8_t>(colour >> 8);
      *dot++ = static_cast<uint8_t>(colour);
      *dot++ = 0xFF;
    }
  }
  kuv_web_draw(dots_.data(), x, y, width, CellLines);
  return true;
}

void WebHost::TellRowText(const ShownScreen& screen, int row) {
  auto characters = [row](const ShownScreen& s) {
    std::string codes;
    for (int column = 0; column < s.columns; ++column) {
      codes += static_cast<char>(s.cells[row * s.columns + column].character);
    }
    return codes;
  };
  std::string codes = characters(screen);
  if (everShown_ && codes == characters(shown_)) return;
  std::string text;
  for (char code : codes) AppendCp437(text, static_cast<uint8_t>(code));
  kuv_web_row(row, text.c_str());
}

void WebHost::Bell() {
  int64_t frame = FrameAt(Now());
  if (frame == lastBellFrame_) return;
  lastBellFrame_ = frame;
  kuv_web_bell(static_cast<double>(SpeakerTimerHz) / BeepDivisor,
               static_cast<double>(BeepLength64ths) / 64);
}

void RunOnPage(void (*program)(), OfferedFile (*offered)()) {
  kuv_web_put_files();
  static WebHost host;
  ProgramResult result = RunProgram(host, program);
  OfferedFile file = offered();
  std::string data;
  if (!file.name.empty()) {
    std::ifstream in(file.name, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.good() && !in.eof()) file.name.clear();
  }
  kuv_web_ended(result.exitCode, file.name.c_str(), data.data(), static_cast<int>(data.size()),
                file.kind, file.note.c_str());
  host.ShowLastScreen();
}

}  // namespace pc
