// The caller's side of a door, for tests: a BBS terminal rebuilt from the bytes the door sends,
// and the real program run as a door on a socket pair.
#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "toolkit/ansi_renderer.h"
#include "pc/screen_capture.h"

namespace testing {

// A BBS terminal: ANSI-BBS in CP437, drawn by the toolkit's ANSI renderer, the one newsview
// shows its art with (DOS's rules: wrap at once, clear in the pen's colours), into the video
// memory of a headless machine. The palette sequences, autowrap, iCE colour, aixterm's bright
// colours and the question where the cursor is it takes itself; it may be a UTF-8 terminal, which
// shows each character as the CP437 glyph it looks like. Each screen keeps its own state, its
// renderer's among it, and lends it to the machine while it draws, so that several callers and
// the program's own headless runs can take turns with the one machine.
class BbsScreen {
 public:
  BbsScreen();
  void Feed(std::string_view bytes);

  // Text colours 0-15 as the PC numbers them; bright backgrounds where iCE colour is on.
  struct Cell {
    uint8_t glyph;
    int foreground;
    int background;
  };
  Cell At(int column, int row) const;
  // The row's glyphs as CP437 bytes.
  std::string RowText(int row) const;
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

  std::array<uint32_t, 16> palette{};  // by palette index, as OSC 4 set them
  int paletteEntriesSet = 0;
  bool paletteReset = false;  // OSC 104 came after the last OSC 4
  bool ice = false;
  bool autowrap = true;
  // Drops the codes below 32 and 127 that it takes for no control, as xterm.js and a terminal
  // behind a CP437 converter do, instead of drawing their glyphs.
  bool dropControls = false;
  std::vector<std::string> unknownSequences;
  // The terminal's character set is UTF-8.
  bool utf8 = false;
  // It answers the question where its cursor is (CSI 6 n), as nearly every terminal does.
  bool answersCursorPosition = true;
  // What the terminal answered, for its caller to send on; the caller takes it out.
  std::string answers;
  // Aixterm's bright colours came (90-97, 100-107): the terminal sets each colour on its own.
  bool aixterm = false;

 private:
  void Sequence(std::string_view sequence);
  void Osc(std::string_view text);
  void Character(uint8_t byte);
  // A UTF-8 character, as the CP437 glyph it shows.
  void Glyph(uint8_t code);
  bool AixtermColours(std::string_view sequence);

  std::array<uint8_t, 4000> memory_{};
  int column_ = 0;
  int row_ = 0;
  uint8_t attribute_ = 7;
  toolkit::AnsiRenderer renderer_;
  std::string pending_;  // a sequence not yet complete
  std::string character_;  // a UTF-8 character not yet complete
};

// The glyph table: the glyph a BBS terminal shows for each code. The codes a terminal takes as
// controls (bell, backspace, tab, line feed, form feed, carriage return, escape) or answers or
// shifts for (ENQ, VT, SO, SI) arrive as a look-alike, NUL and 255 as spaces.
uint8_t GlyphShownFor(uint8_t code);

// Where the caller's screen differs from the emulated one, in glyphs (as GlyphShownFor has them)
// and 16 colours and the colours of the palette entries its cells show; empty when it shows the
// same. A space's foreground
// and a full block's background do not show.
std::string Differences(const BbsScreen& caller, const pc::ShownScreen& emulated);

// The screen a program shows on the headless host once it waits for a key the script does not
// give: what a caller sees when it waits for them.
pc::ShownScreen ScreenWaitingForKey(void (*program)());

// The program run as a door in folder, its standard input and output one end of a socket pair,
// or of a TCP connection over the loopback, as a socket server passes it on.
class DoorCall {
 public:
  enum class Connection { SocketPair, Tcp };
  DoorCall(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
           Connection connection = Connection::SocketPair);
  ~DoorCall();

  void Type(std::string_view bytes);
  // Takes in what the door sends until the condition holds on the screen; false after ms.
  bool WaitFor(const std::function<bool()>& condition, int ms);
  bool WaitForText(int row, std::string_view text, int ms);
  // Closes the caller's end, as a lost connection does.
  void HangUp();
  void Signal(int signal);
  // Takes in the rest and waits for the door to end; its exit code, 128 and the signal for a door
  // a signal ended, or -1 after ms.
  int Finish(int ms);
  // What the door wrote on its standard error.
  std::string Errors() const;

  BbsScreen screen;
  std::string wire;  // everything the door sent
  // The telnet commands the door sent, taken out of what the screen is given, as a telnet client
  // does; IAC IAC stays the byte 255.
  std::string telnet;

 private:
  // Takes in what arrives within ms; false at the end of the connection.
  bool Receive(int ms);

  // Takes telnet's commands out of bytes into telnet.
  std::string WithoutTelnet(std::string_view bytes);

  int socket_ = -1;
  pid_t pid_ = -1;
  std::string command_;  // a telnet command not yet complete
  std::filesystem::path errors_;
};

}  // namespace testing
