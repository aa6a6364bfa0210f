#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>
#include <cstdio>

#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "hosts/picture/speaker_tone.h"
#include "hosts/web/web_keys.h"

// The page's side, in web_library.js.
extern "C" {
// Hands the thread to the browser until an event arrives or, when ms >= 0, ms have passed.
void kuv_web_wait(double ms);
// The oldest input not yet taken: its kind (WebInput), or 0 when there is none, or none but a break
// when room (the key words the machine takes) is 0. Pasted text it gives piece characters at a
// time, and only when room holds a whole piece or the rest of the paste; it keeps the rest for
// the next call.
int kuv_web_next_input(int* modifiers, char* code, int codeSize, char* text, int textSize,
                       int room, int piece);
// Puts the rectangle of the picture into the canvas; dots is the whole picture, RGBA.
void kuv_web_draw(const uint8_t* dots, int x, int y, int width, int height);
// The picture drawn so far shows moment ms of the machine's clock.
void kuv_web_shown(double ms);
// Asks the browser to call kuv_web_frame once, before it next paints the page.
void kuv_web_request_frame();
// The characters or their backgrounds in a row have changed; text is the row as UTF-8,
// backgrounds each cell's background DAC entry as two hex digits.
void kuv_web_row(int row, const char* text, const char* backgrounds);
// The BIOS cursor is at column, row (from 0), switched on or not.
void kuv_web_cursor(int row, int column, int on);
// Sounds the PC speaker's beep.
void kuv_web_bell(double hz, double seconds);
// The program has ended; name and data are the file to offer, or empty.
void kuv_web_ended(int exitCode, const char* name, const char* data, int size, const char* kind,
                   const char* note);
// Writes the files fetched with the page into the file system.
void kuv_web_put_files();
// The file the program would offer now has bytes bytes; -1 when there is none.
void kuv_web_keeps(double bytes);
}

namespace hosts {

using pc::AppendCp437;
using pc::CellLines;
using pc::Forever;
using pc::FrameAt;
using pc::HostInput;
using pc::Machine;
using pc::Milliseconds;
using pc::Nanoseconds;
using pc::ProgramResult;
using pc::ScreenChanges;
using pc::ScreenRows;
using pc::ShownCell;
using pc::ShownScreen;
using pc::SteadyFrame;

namespace {

// Longer than this without a wait, and the page would feel stuck: its keys and its Ctrl-C wait
// for the thread.
constexpr double LongestRunMs = 20;
// A wait this long lets any display of 60 Hz or more paint the picture before it ends: the
// picture goes out before it, without waiting for an animation frame.
constexpr Nanoseconds DisplayFrame = Milliseconds(17);
// A picture that has waited this long for an animation frame goes out without one: the browser
// gives none to a page out of sight, nor to one whose clock a test drives.
constexpr Nanoseconds FrameOverdue = Milliseconds(50);

// What a cell shows, in DAC entries: a cell whose look is the same needs new dots only where a DAC
// entry it shows has changed.
struct CellLook {
  ShownCell cell;
  int cursorFirst = 0;
  int cursorLast = -1;
  uint8_t cursorEntry = 0;
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(const ShownScreen& screen, int column, int row) {
  CellLook look{screen.cells[row * screen.columns + column]};
  if (screen.cursorShown && column == screen.cursorColumn && row == screen.cursorRow) {
    look.cursorFirst = screen.cursorLines.first;
    look.cursorLast = screen.cursorLines.last;
    look.cursorEntry = screen.cursorColour;
  }
  return look;
}

// Some dot of a cell that looks so shows one of the entries.
bool ShowsAny(const CellLook& look, const std::bitset<256>& entries) {
  return entries[look.cell.background] ||
         (entries[look.cell.foreground] && GlyphHasDots(look.cell.character)) ||
         (look.cursorLast >= look.cursorFirst && entries[look.cursorEntry]);
}

// A DAC entry as the canvas takes a dot: R, G, B and opaque A in memory order.
uint32_t CanvasColour(const ShownScreen& screen, uint8_t entry) {
  uint32_t colour = screen.Colour(entry);
  return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The file's bytes, false when it cannot be read to its end. Plain C files: the C++ streams
// would bring their locales into the page's code, and with them more than half of its size.
bool ReadWhole(const std::string& name, std::string& data) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, got);
  bool whole = std::ferror(file) == 0;
  std::fclose(file);
  return whole;
}

}  // namespace

WebHost::WebHost(OfferedFile (*offered)())
    : epoch_(emscripten_get_now()),
      lastYield_(epoch_),
      dots_(static_cast<size_t>(PictureWidth) * PictureHeight),
      offered_(offered) {}

Nanoseconds WebHost::Now() {
  auto now = static_cast<Nanoseconds>(std::floor((emscripten_get_now() - epoch_) * 1e6));
  last_ = std::max(last_, now);
  return last_;
}

void WebHost::Read(int kind, int modifiers, const char* code, const char* text,
                   HostInput& input) {
  if (kind == WebBreak) {
    input.Break();
    return;
  }
  if (kind == WebText) {
    for (uint16_t word : KeyWordsOfBrowserText(text)) input.Key(word);
    return;
  }
  for (uint16_t word : KeyWordsOfBrowserKey(code, text, modifiers)) input.Key(word);
}

HostInput WebHost::Poll(size_t room) {
  YieldWhenLong();
  HostInput input;
  int modifiers = 0;
  char code[32];
  char* text = pasted_.data();
  // A key press gives one key word at most, a piece of pasted text one a character (a few for a
  // look-alike such as the ellipsis): what does not fit waits on the page until there is room. A
  // break is read even when there is none.
  for (;;) {
    size_t left = room > input.keys.size() ? room - input.keys.size() : 0;
    int kind =
        kuv_web_next_input(&modifiers, code, sizeof code, text, static_cast<int>(pasted_.size()),
                           static_cast<int>(std::min<size_t>(left, INT_MAX)), ChunkCharacters);
    if (kind == 0) break;
    Read(kind, modifiers, code, text, input);
  }
  return input;
}

void WebHost::YieldWhenLong() {
  if (emscripten_get_now() - lastYield_ < LongestRunMs) return;
  Show();
  kuv_web_wait(0);
  lastYield_ = emscripten_get_now();
}

void WebHost::TellWhatIsKept() {
  OfferedFile file = offered_();
  struct stat st;
  long long bytes = !file.name.empty() && stat(file.name.c_str(), &st) == 0 ? st.st_size : -1;
  if (bytes == keptBytes_) return;
  keptBytes_ = bytes;
  kuv_web_keeps(static_cast<double>(bytes));
}

void WebHost::WaitForEvent(Nanoseconds until) {
  Nanoseconds now = Now();
  if (until <= now) return;
  // The screen reader, too, reads what stands when the program waits for input alone.
  if (until == Forever || until - now >= DisplayFrame) ShowPresented();
  TellWhatIsKept();
  // Rounded up, so that the wait does not end before its moment.
  kuv_web_wait(until == Forever ? -1.0 : std::ceil(static_cast<double>(until - now) / 1e6));
  lastYield_ = emscripten_get_now();
}

// The machine's frames come at 70 Hz, the browser paints at its display's rate: a picture is
// drawn once the browser is about to paint, or the machine waits long enough for it to be painted,
// from the screen as the last Present found it (the machine has not run since, or it would have
// presented again), so that no frame is drawn that would never be seen.
void WebHost::Show() {
  Nanoseconds now = Now();
  if (framePending_ && now - pendingSince_ >= FrameOverdue) ShowPresented();
  presentedAt_ = now;
  if (framePending_) return;
  framePending_ = true;
  pendingSince_ = now;
  if (frameRequested_) return;
  frameRequested_ = true;
  kuv_web_request_frame();
}

void WebHost::AnimationFrame() {
  frameRequested_ = false;
  ShowPresented();
}

void WebHost::ShowPresented() {
  if (!framePending_) return;
  framePending_ = false;
  Draw(FrameAt(presentedAt_), presentedAt_);
}

void WebHost::ShowLastScreen() {
  framePending_ = false;
  Draw(SteadyFrame, Now());
}

void WebHost::Draw(int64_t frame, Nanoseconds at) {
  if (Capture() == nullptr) return;
  ScreenChanges changes;
  const ShownScreen& screen = Capture()->Take(frame, changes);
  TellCursor(screen);
  if (everShown_ && !changes.Any()) return;
  bool all = !everShown_ || changes.all || screen.columns != shown_.columns;
  // Only the entries set since the last picture can show another colour.
  std::bitset<256> recoloured;
  for (int entry = 0; entry < 256; ++entry) {
    if (!all && !changes.entries[static_cast<size_t>(entry)]) continue;
    uint32_t colour = CanvasColour(screen, static_cast<uint8_t>(entry));
    if (all || colour != palette_[entry]) recoloured.set(static_cast<size_t>(entry));
    palette_[entry] = colour;
  }
  // Rows of changed cells one under the other go to the canvas as one rectangle, from the first
  // changed column of any of them to the last: one call costs more than the dots it spares.
  int spanRows = 0;
  CellSpan span{};
  bool drawn = false;
  auto put = [&] {
    if (spanRows == 0) return;
    int cellWidth = PictureWidth / screen.columns;
    kuv_web_draw(reinterpret_cast<const uint8_t*>(dots_.data()), span.first * cellWidth,
                 (span.row - spanRows + 1) * CellLines, (span.last + 1 - span.first) * cellWidth,
                 spanRows * CellLines);
    drawn = true;
  };
  for (int row = 0; row < ScreenRows; ++row) {
    CellSpan changed = RedrawChangedCells(screen, row, all, recoloured);
    if (changed.first < 0) {
      put();
      spanRows = 0;
    } else if (spanRows == 0) {
      span = changed;
      spanRows = 1;
    } else {
      span = {row, std::min(span.first, changed.first), std::max(span.last, changed.last)};
      ++spanRows;
    }
    TellRowText(screen, row);
  }
  put();
  shown_ = screen;
  everShown_ = true;
  if (drawn) kuv_web_shown(static_cast<double>(at) / 1e6);
}

WebHost::CellSpan WebHost::RedrawChangedCells(const ShownScreen& screen, int row, bool all,
                                              const std::bitset<256>& recoloured) {
  bool anyRecoloured = recoloured.any();
  // In a fade the cells stay as they were: only their colours are asked about.
  bool rowSame = !all && RowLooksSame(screen, row);
  if (rowSame && !anyRecoloured) return {row, -1, -1};
  int cellWidth = PictureWidth / screen.columns;
  uint32_t* rowDots = dots_.data() + static_cast<size_t>(row) * CellLines * PictureWidth;
  int first = -1;
  int last = -1;
  for (int column = 0; column < screen.columns; ++column) {
    CellLook look = LookOf(screen, column, row);
    bool renew = all || (!rowSame && look != LookOf(shown_, column, row)) ||
                 (anyRecoloured && ShowsAny(look, recoloured));
    if (!renew) continue;
    DotColours colours{palette_[look.cell.background], palette_[look.cell.foreground],
                       palette_[look.cursorEntry]};
    RenderCell(screen, column, row, colours, rowDots + column * cellWidth, PictureWidth);
    if (first < 0) first = column;
    last = column;
  }
  return {row, first, last};
}

bool WebHost::RowLooksSame(const ShownScreen& screen, int row) const {
  auto cursorIn = [row](const ShownScreen& capture) {
    return capture.cursorShown && capture.cursorRow == row;
  };
  if (cursorIn(screen) || cursorIn(shown_)) return false;
  const ShownCell* cells = screen.cells.data() + row * screen.columns;
  return std::equal(cells, cells + screen.columns, shown_.cells.data() + row * screen.columns);
}

void WebHost::TellRowText(const ShownScreen& screen, int row) {
  const ShownCell* cells = screen.cells.data() + row * screen.columns;
  const ShownCell* before = shown_.cells.data() + row * shown_.columns;
  bool same = everShown_ && screen.columns == shown_.columns;
  for (int column = 0; same && column < screen.columns; ++column) {
    same = cells[column].character == before[column].character &&
           cells[column].background == before[column].background;
  }
  if (same) return;
  std::string text;
  std::string backgrounds;
  for (int column = 0; column < screen.columns; ++column) {
    AppendCp437(text, cells[column].character);
    constexpr char Hex[] = "0123456789abcdef";
    backgrounds += Hex[cells[column].background >> 4];
    backgrounds += Hex[cells[column].background & 0xF];
  }
  kuv_web_row(row, text.c_str(), backgrounds.c_str());
}

void WebHost::TellCursor(const ShownScreen& screen) {
  CursorPlace place{screen.cursorRow, screen.cursorColumn, screen.cursorOn};
  if (place == toldCursor_) return;
  toldCursor_ = place;
  kuv_web_cursor(place.row, place.column, place.on ? 1 : 0);
}

void WebHost::Bell() {
  int64_t frame = FrameAt(Now());
  if (frame == lastBellFrame_) return;
  lastBellFrame_ = frame;
  kuv_web_bell(static_cast<double>(SpeakerTimerHz) / BeepDivisor,
               static_cast<double>(BeepLength64ths) / 64);
}

// The page shows the program's last screen for as long as it is open, after the run: the machine
// and its host stay with it, the machine bound for the page's animation frames.
struct PageRun {
  explicit PageRun(OfferedFile (*offered)()) : host(offered) {}
  Machine machine;
  WebHost host;
};

void RunOnPage(void (*program)(), OfferedFile (*offered)()) {
  kuv_web_put_files();
  PageRun* run = new PageRun(offered);
  WebHost& host = run->host;
  ProgramResult result = run->machine.Run(host, program);
  host.ShowPresented();
  OfferedFile file = offered();
  std::string data;
  if (!file.name.empty() && !ReadWhole(file.name, data)) file.name.clear();
  kuv_web_ended(result.exitCode, file.name.c_str(), data.data(), static_cast<int>(data.size()),
                file.kind, file.note.c_str());
  host.ShowLastScreen();
}

}  // namespace hosts

// The browser is about to paint: the picture presented last goes into the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE void kuv_web_frame() {
  static_cast<hosts::WebHost&>(pc::CurrentHost()).AnimationFrame();
}
