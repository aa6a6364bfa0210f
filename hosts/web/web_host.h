// The emulated PC on a web page: the 720x400 VGA picture in a canvas, redrawn where it changed,
// its rows as text for the page's screen reader copy, the page's keys and pasted text as BIOS key
// words, and waits that hand the thread back to the browser until an event or their moment, so
// that a program waiting for a key costs nothing.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/picture/picture_host.h"
#include "hosts/picture/vga_picture.h"
#include "pc/machine.h"
#include "pc/screen_capture.h"

namespace hosts {

struct OfferedFile;

class WebHost : public PictureHost {
 public:
  // offered says which file the program would offer now, so that the page knows what leaving
  // would lose.
  explicit WebHost(OfferedFile (*offered)());

  pc::Nanoseconds Now() override;
  pc::HostInput Poll(size_t room) override;
  void Bell() override;

  // Shows the program's last screen as a still picture: blinking characters and the cursor in the
  // phase that shows them.
  void ShowLastScreen();
  // Draws what the last Present found, if it has not been drawn yet.
  void ShowPresented();

  // The browser is about to paint.
  void AnimationFrame();

 private:
  // Notes that the screen is to be shown: it is drawn once the browser is about to paint.
  void Show() override;
  void Read(int kind, int modifiers, const char* code, const char* text, pc::HostInput& input);
  // Returns to the browser until an event or the moment.
  void WaitForEvent(pc::Nanoseconds until) override;
  // Lets the browser handle its events when the program has kept the thread for a while without
  // waiting, as it does working through a long paste.
  void YieldWhenLong();
  // Tells the page the size of the file the program would offer, -1 for none, when it changes.
  void TellWhatIsKept();
  // Draws the screen as it shows in the frame, where it changed since the last picture.
  void Draw(int64_t frame, pc::Nanoseconds at);
  // The columns first to last of a row; none when first < 0.
  struct CellSpan {
    int row;
    int first;
    int last;
  };
  // Brings the page's dots of the row up to date where they show otherwise: the cells whose look
  // changed (all of them when all), and those whose dots show an entry recoloured. Returns the
  // span of the cells whose dots are new.
  CellSpan RedrawChangedCells(const pc::ShownScreen& screen, int row, bool all,
                              const std::bitset<256>& recoloured);
  // The row's cells and the cursor in it show as they did in the screen last shown (of the same
  // width), whatever their colours.
  bool RowLooksSame(const pc::ShownScreen& screen, int row) const;
  // Tells the page a row's characters and backgrounds where they changed, and the cursor's place
  // where it moved or was switched on or off, for its screen reader copy.
  void TellRowText(const pc::ShownScreen& screen, int row);
  void TellCursor(const pc::ShownScreen& screen);

  double epoch_;
  double lastYield_;
  pc::Nanoseconds last_ = 0;
  // A Present not drawn yet waits for the browser's next animation frame: its moment, and since
  // when one has been waiting; one animation frame at a time is asked for.
  bool framePending_ = false;
  pc::Nanoseconds presentedAt_ = 0;
  pc::Nanoseconds pendingSince_ = 0;
  bool frameRequested_ = false;
  pc::ShownScreen shown_;
  // The picture on the page: each DAC entry's colour and the dots, as the canvas takes them.
  std::array<uint32_t, 256> palette_{};
  std::vector<uint32_t> dots_;
  bool everShown_ = false;
  int64_t lastBellFrame_ = -1;
  struct CursorPlace {
    int row = -1;
    int column = -1;
    bool on = false;
    bool operator==(const CursorPlace&) const = default;
  };
  CursorPlace toldCursor_;
  OfferedFile (*offered_)();
  long long keptBytes_ = -1;
  // Pasted characters are taken this many at a time, each piece when the machine has room for all
  // of it; the rest stay on the page, where a break can drop them. A piece may end with a line's
  // CR LF or a joined character beyond its count.
  static constexpr int ChunkCharacters = 1024;
  std::array<char, (ChunkCharacters + 2) * 4 + 1> pasted_;
};

// The file the page offers to save when the program has ended.
struct OfferedFile {
  std::string name;  // empty for none
  // What the file is, for the page's offer: "application", or "answers" (an unfinished one).
  const char* kind = "application";
  // Why it has not its final name, empty when it has.
  std::string note;
};

// Runs the program on the page and reports its end to the page with the file offered(), then
// shows its last screen.
void RunOnPage(void (*program)(), OfferedFile (*offered)());

}  // namespace hosts
