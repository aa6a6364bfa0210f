/*
 * Plays the caller's end of a door for tests: it starts the program on a socket, decodes what it
 * sends into a screen, and compares that with the screen the emulated machine shows. Received
 * bytes pass from Receive through WithoutTelnet to Feed, which splits them into characters and
 * escape sequences and draws them on a temporary machine. Cells, cursor and attribute are carried
 * from one Feed to the next in the screen object. Replies gathered while drawing go back over the
 * socket after each read.
 */
#include "testing/bbs_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "hosts/stream/palette_sequences.h"
#include "pc/cp437.h"
#include "hosts/headless/headless_machine.h"
#include "toolkit/console.h"

namespace testing {

using hosts::HeadlessHost;
using hosts::KeyStarvation;
using hosts::PaletteIndexOf;
using pc::CaptureScreen;
using pc::CellAt;
using pc::Cp437CodeOf;
using pc::EntryOfTextColour;
using pc::Machine;
using pc::ScreenColumns;
using pc::SetCursorPosition;
using pc::ShownCell;
using pc::ShownScreen;
using pc::SteadyFrame;
using pc::TextColourOfEntry;
using pc::VideoMemory;

using toolkit::CurrentAttribute;
using toolkit::MakeShortString;
using toolkit::NormalAttribute;

namespace {

constexpr char Esc = '\x1b';

constexpr uint8_t FullBlock = 0xDB;

// A steady clock, so that a change of the system time cannot stretch or cut a deadline.
int64_t Milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The glyph expected on the screen of a caller without UTF-8 for a machine cell holding this code.
// Codes outside the table stand for themselves.
uint8_t GlyphShownFor(uint8_t code) {
  constexpr std::pair<uint8_t, uint8_t> Substitutes[] = {
      {0, ' '},  {5, 6},    {7, 0xF9}, {8, 0xDB}, {9, 'o'},   {10, 0xDB}, {11, 0xE5},
      {12, '+'}, {13, 'd'}, {14, 'd'}, {15, '*'}, {27, 0x11}, {255, ' '},
  };
  for (auto [from, to] : Substitutes)
    if (from == code) return to;
  return code;
}

BbsScreen::BbsScreen() {
  for (size_t i = 0; i < memory_.size(); i += 2) {
    memory_[i] = ' ';
    memory_[i + 1] = 7;
  }
}

void BbsScreen::Feed(std::string_view bytes) {
  // The renderer draws on a machine of its own, which holds the screen while it draws.
  HeadlessHost host;
  Machine machine;
  // VideoMemory and the cursor calls act on the running machine, so it is powered on before the
  // saved screen is copied in.
  machine.PowerOn(host);
  std::copy(memory_.begin(), memory_.end(), VideoMemory());
  SetCursorPosition(column_, row_);
  // SGR 0 gives the terminal's light grey on black.
  NormalAttribute() = 7;
  CurrentAttribute() = attribute_;
  pending_ += bytes;
  size_t at = 0;
  while (at < pending_.size()) {
    if (pending_[at] != Esc) {
      auto byte = static_cast<uint8_t>(pending_[at++]);
      // Without UTF-8 each byte is a character. With it, ASCII is drawn at once and other bytes
      // gather in character_, which keeps a character split between two calls.
      if (!utf8 || (byte < 0x80 && character_.empty())) {
        Character(byte);
        continue;
      }
      character_ += static_cast<char>(byte);
      auto lead = static_cast<uint8_t>(character_[0]);
      size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (character_.size() < length) continue;
      // The mask strips the length marker from the lead byte. For E2 96 88 the length is 3 and the
      // lead leaves 2; the next bytes make it 0x96 and then 0x2588.
      char32_t code = length == 1 ? lead : lead & (0x7F >> length);
      for (size_t i = 1; i < length; ++i) code = code << 6 | (character_[i] & 0x3F);
      character_.clear();
      int glyph = Cp437CodeOf(code);
      Glyph(glyph < 0 ? '?' : static_cast<uint8_t>(glyph));
      continue;
    }
    // The byte after the escape decides the kind of sequence, so a lone escape at the end waits
    // for the next call.
    if (at + 1 >= pending_.size()) break;
    size_t end = std::string::npos;
    if (pending_[at + 1] == '[') {
      for (size_t i = at + 2; i < pending_.size() && end == std::string::npos; ++i) {
        auto c = static_cast<uint8_t>(pending_[i]);
        // Parameter bytes lie below 0x40, so in ESC [ 1 ; 31 m the first byte in this range is the
        // final m.
        if (c >= 0x40 && c <= 0x7E) end = i + 1;
      }
    } else if (pending_[at + 1] == ']') {
      size_t st = pending_.find("\x1b\\", at + 2);
      // The Linux console's palette sequences have no terminator: they are not BBS sequences.
      if (st != std::string::npos) end = st + 2;
    } else {
      end = at + 2;
    }
    if (end == std::string::npos) break;
    Sequence(std::string_view(pending_).substr(at, end - at));
    at = end;
  }
  // Sequence is handed views into pending_, so the consumed bytes go only after the loop. An
  // incomplete sequence stays at the front for the next call.
  pending_.erase(0, at);
  std::copy(VideoMemory(), VideoMemory() + memory_.size(), memory_.begin());
  column_ = pc::CursorColumn();
  row_ = pc::CursorRow();
  attribute_ = CurrentAttribute();
}

void BbsScreen::Sequence(std::string_view sequence) {
  if (sequence[1] == ']') {
    // Drops the two-byte introducer and the two-byte terminator, leaving for example 104.
    Osc(sequence.substr(2, sequence.size() - 4));
    return;
  }
  // The last byte is the switch: ESC [ ?7h turns autowrap on, and ESC [ ?7l turns it off. The
  // length test keeps a longer mode number that starts with the same digits from matching.
  for (auto [mode, flag] : {std::pair{"\x1b[?7", &autowrap}, {"\x1b[?33", &ice}}) {
    std::string_view name = mode;
    if (sequence.size() == name.size() + 1 && sequence.starts_with(name)) {
      *flag = sequence.back() == 'h';
      return;
    }
  }
  if (sequence == "\x1b[6n") {
    // The reply counts from 1 while the cursor counts from 0. It is only queued here;
    // DoorCall::Receive sends it.
    if (answersCursorPosition)
      answers += "\x1b[" + std::to_string(pc::CursorRow() + 1) + ";" +
                 std::to_string(pc::CursorColumn() + 1) + "R";
    return;
  }
  if (AixtermColours(sequence)) return;
  if (sequence[1] != '[') unknownSequences.emplace_back(sequence);
  renderer_.RenderText(MakeShortString(sequence));
}

// Once aixterm's colours have come, each SGR sets the colours it names wholly, bright or not, as
// such a terminal does: no bold or blink carries over.
bool BbsScreen::AixtermColours(std::string_view sequence) {
  // False leaves the sequence to the renderer.
  if (!sequence.ends_with('m') || sequence[1] != '[') return false;
  std::vector<int> codes;
  std::string parameters(sequence.substr(2, sequence.size() - 3));
  std::stringstream in(parameters);
  for (std::string code; std::getline(in, code, ';');) codes.push_back(std::atoi(code.c_str()));
  // The flag stays set once a code of 90 or more has come, and the sequence that sets it is
  // already handled here.
  for (int code : codes) aixterm = aixterm || code >= 90;
  if (!aixterm) return false;
  for (int code : codes) {
    // SGR numbers its colours red first, the PC blue first.
    auto pc = [](int ansi) { return (ansi & 2) | (ansi & 1) << 2 | (ansi & 4) >> 2; };
    int attribute = CurrentAttribute();
    if (code == 0) attribute = 7;
    // Code 31 is ansi 1 and becomes PC colour 4; code 94 is ansi 4, which becomes 1 and, with the
    // bright 8, 9.
    if (code >= 30 && code <= 37) attribute = (attribute & 0xF0) | pc(code - 30);
    if (code >= 90 && code <= 97) attribute = (attribute & 0xF0) | (8 + pc(code - 90));
    if (code >= 40 && code <= 47) attribute = (attribute & 0x0F) | pc(code - 40) << 4;
    // A bright background lands in bit 7, which At reads as brightness while aixterm is set.
    if (code >= 100 && code <= 107) attribute = (attribute & 0x0F) | (8 + pc(code - 100)) << 4;
    CurrentAttribute() = static_cast<uint8_t>(attribute);
  }
  renderer_.boldOn = renderer_.blinkOn = false;
  return true;
}

// Stores the code straight into the cell, so a glyph numbered like a control code, such as 7 or
// 10, is drawn and not acted on. At the end of the last row, or without autowrap, the cursor stays
// on the last column.
void BbsScreen::Glyph(uint8_t code) {
  int column = pc::CursorColumn();
  int row = pc::CursorRow();
  uint8_t* cell = CellAt(column, row);
  cell[0] = code;
  cell[1] = CurrentAttribute();
  if (column < ScreenColumns() - 1) {
    SetCursorPosition(column + 1, row);
  } else if (autowrap && row < 24) {
    SetCursorPosition(0, row + 1);
  }
}

void BbsScreen::Osc(std::string_view text) {
  if (text == "104") {
    paletteReset = true;
    return;
  }
  unsigned index = 0, red = 0, green = 0, blue = 0;
  std::string copy(text);
  // All four numbers must be read: 4;1;rgb:aa/00/00 sets entry 1 to 0xAA0000. Anything else is
  // recorded as unknown.
  if (std::sscanf(copy.c_str(), "4;%u;rgb:%2x/%2x/%2x", &index, &red, &green, &blue) == 4 &&
      index < 16) {
    palette[index] = red << 16 | green << 8 | blue;
    ++paletteEntriesSet;
    paletteReset = false;
    return;
  }
  unknownSequences.push_back("OSC " + copy);
}

void BbsScreen::Character(uint8_t byte) {
  bool control = byte == 7 || byte == 8 || byte == 10 || byte == 13;
  // Bell, backspace, line feed and carriage return still act when the other controls are dropped.
  if (dropControls && !control && (byte < 32 || byte == 127)) return;
  // Without autowrap the last column takes the character and the cursor stays.
  if (!autowrap && !control && pc::CursorColumn() == ScreenColumns() - 1) {
    uint8_t* cell = CellAt(ScreenColumns() - 1, pc::CursorRow());
    cell[0] = byte;
    cell[1] = CurrentAttribute();
    return;
  }
  renderer_.RenderText(MakeShortString(std::string_view(reinterpret_cast<const char*>(&byte), 1)));
}

// The column must be 0-79 and the row 0-24. Attribute 0x9F gives background 1, or 9 when ice or
// aixterm makes bit 7 brightness.
BbsScreen::Cell BbsScreen::At(int column, int row) const {
  const uint8_t* cell = memory_.data() + (row * 80 + column) * 2;
  int background = (cell[1] >> 4) & 7;
  if ((ice || aixterm) && (cell[1] & 0x80)) background += 8;
  return {cell[0], cell[1] & 15, background};
}

std::string BbsScreen::RowText(int row) const {
  std::string text;
  for (int column = 0; column < 80; ++column) text += static_cast<char>(At(column, row).glyph);
  return text;
}

// Returns an empty string when the screens match.
std::string Differences(const BbsScreen& caller, const ShownScreen& emulated) {
  std::ostringstream out;
  int shown = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const ShownCell& want = emulated.cells[row * 80 + column];
      BbsScreen::Cell got = caller.At(column, row);
      int foreground = TextColourOfEntry(want.foreground);
      int background = TextColourOfEntry(want.background);
      uint8_t glyph = caller.utf8 ? (want.character == 0 ? ' ' : want.character)
                                  : GlyphShownFor(want.character);
      bool same = got.glyph == glyph;
      // A blank shows no foreground and a full block no background, so a difference there cannot
      // be seen and does not count.
      if (glyph != ' ' && got.foreground != foreground) same = false;
      if (glyph != FullBlock && got.background != background) same = false;
      // Each differing cell is counted, but only the first five are described.
      if (!same && shown++ < 5) {
        out << "column " << column << " row " << row << ": got " << int{got.glyph} << " in "
            << got.foreground << " on " << got.background << ", want " << int{want.character}
            << " in " << foreground << " on " << background << "\n";
      }
    }
  }
  if (shown > 0) out << shown << " cells differ\n";
  // The palette entries a cell shows: the others are the caller's until a cell needs them.
  std::array<bool, 16> used{};
  for (const ShownCell& cell : emulated.cells) {
    uint8_t glyph = GlyphShownFor(cell.character);
    // The mask turns the -1 of an entry that no text colour reads into 15, which keeps the index
    // inside the array.
    if (glyph != ' ') used[TextColourOfEntry(cell.foreground) & 15] = true;
    if (glyph != FullBlock) used[TextColourOfEntry(cell.background) & 15] = true;
  }
  for (int colour = 0; colour < 16; ++colour) {
    uint32_t want = emulated.Colour(EntryOfTextColour(colour));
    uint32_t got = caller.palette[PaletteIndexOf(colour)];
    if (used[colour] && got != want)
      out << "colour " << colour << ": palette " << got << ", want " << want << "\n";
  }
  return out.str();
}

// The program runs until it ends or KeyStarvation stops it. The host outlives the try block, so
// the screen can still be captured.
ShownScreen ScreenWaitingForKey(void (*program)()) {
  hosts::HeadlessMachine host;
  try {
    host.Run(program);
  } catch (const KeyStarvation&) {
  }
  return CaptureScreen(SteadyFrame);
}

namespace {

// Both ends of a TCP connection over the loopback; false when there is none.
bool TcpPair(int ends[2]) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left at 0, so the system picks a free one and getsockname fetches it for connect.
  // The listen queue completes the connection before accept4 takes it, which lets one thread hold
  // both ends.
  bool ok = listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ends[0] = ok ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  ok = ok && ends[0] >= 0 &&
       connect(ends[0], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ends[1] = ok ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  if (listener >= 0) close(listener);
  return ends[1] >= 0;
}

}  // namespace

// The first argument is the program's path. It is not searched for in PATH, and a relative one is
// resolved from folder, because the child changes directory first.
DoorCall::DoorCall(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                   Connection connection) {
  char errorsName[] = "/tmp/door-errors-XXXXXX";
  int errors = mkstemp(errorsName);
  errors_ = errorsName;
  int ends[2];
  if (connection == Connection::Tcp ? !TcpPair(ends)
                                    : socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return;
  socket_ = ends[0];
  pid_ = fork();
  if (pid_ == 0) {
    // The duplicates lose the close-on-exec flag, so the program keeps them as its standard
    // streams while the original socket ends close.
    dup2(ends[1], 0);
    dup2(ends[1], 1);
    dup2(errors, 2);
    // _exit skips the exit handlers and buffered output copied from the test process. Finish
    // reports 126 for a folder that cannot be entered and 127 for a program that cannot be
    // started.
    if (chdir(folder.c_str()) != 0) _exit(126);
    unsetenv("KUV_HOST");
    // A board or a socket server runs the door here, not SSH.
    unsetenv("SSH_CONNECTION");
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this end open, reads would never see the end of the connection after the
  // door exits.
  close(ends[1]);
  close(errors);
}

DoorCall::~DoorCall() {
  if (socket_ >= 0) close(socket_);
  // Finish sets pid_ to -1 once it has reaped the door, so a reused process number is not killed
  // here.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::filesystem::remove(errors_);
}

void DoorCall::Type(std::string_view bytes) {
  while (!bytes.empty() && socket_ >= 0) {
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that would
    // end the test. One call may take only part of the bytes, hence the loop.
    ssize_t n = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// False means that the connection is over; a wait that passes without data returns true.
bool DoorCall::Receive(int ms) {
  if (socket_ < 0) return false;
  pollfd p{socket_, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return true;
  char buffer[65536];
  ssize_t n = read(socket_, buffer, sizeof buffer);
  if (n <= 0) return false;
  wire.append(buffer, static_cast<size_t>(n));
  screen.Feed(WithoutTelnet(std::string_view(buffer, static_cast<size_t>(n))));
  // The answers are emptied as they are taken, so none is sent twice.
  Type(std::exchange(screen.answers, {}));
  return true;
}

// Returns the data bytes and moves Telnet commands to telnet. A command cut off by the end of a
// read stays in command_ until later bytes complete it.
std::string DoorCall::WithoutTelnet(std::string_view bytes) {
  constexpr char Iac = '\xff';
  std::string data;
  for (char c : bytes) {
    if (command_.empty() && c != Iac) {
      data += c;
      continue;
    }
    command_ += c;
    if (command_.size() < 2) continue;
    auto second = static_cast<uint8_t>(command_[1]);
    bool done = false;
    // A doubled 0xFF stands for one data byte of that value.
    if (command_ == "\xff\xff") {
      data += Iac;
      command_.clear();
      continue;
    }
    if (second == 250) {  // SB ... IAC SE
      done = command_.size() >= 4 && command_.ends_with("\xff\xf0");
    } else if (second >= 251 && second <= 254) {  // WILL, WONT, DO, DONT and an option
      done = command_.size() == 3;
    } else {
      done = true;
    }
    if (done) {
      telnet += command_;
      command_.clear();
    }
  }
  return data;
}

bool DoorCall::WaitFor(const std::function<bool()>& condition, int ms) {
  int64_t until = Milliseconds() + ms;
  while (!condition()) {
    int64_t left = until - Milliseconds();
    // Waits in slices of at most 100 ms, so the condition is tested again even when nothing
    // arrives. It gets a last test at the deadline or when the connection ends.
    if (left <= 0 || !Receive(static_cast<int>(std::min<int64_t>(left, 100)))) return condition();
  }
  return true;
}

bool DoorCall::WaitForText(int row, std::string_view text, int ms) {
  return WaitFor([&] { return screen.RowText(row).find(text) != std::string::npos; }, ms);
}

void DoorCall::Signal(int signal) { kill(pid_, signal); }

void DoorCall::HangUp() {
  if (socket_ >= 0) close(socket_);
  // Type, Receive and the destructor take -1 as no connection, so the closed descriptor is not
  // used again.
  socket_ = -1;
}

int DoorCall::Finish(int ms) {
  int64_t until = Milliseconds() + ms;
  // Reading on keeps the door from blocking on a full socket before it can exit. Both loops share
  // one deadline.
  while (socket_ >= 0 && Milliseconds() < until && Receive(100)) {
  }
  for (; Milliseconds() < until; usleep(10'000)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // A door ended by signal 15 gives 143; one still running at the deadline gives -1.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  return -1;
}

std::string DoorCall::Errors() const {
  std::ifstream in(errors_);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace testing
