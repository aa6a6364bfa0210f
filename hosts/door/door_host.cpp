#include "door_host.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "../../cli/command_options.h"
#include "../../cli/printable.h"
#include "../../pc/door_caller.h"
#include "../../pc/dos.h"
#include "../../pc/machine.h"
#include "../stream/stream_host.h"
#include "../stream/terminal_signals.h"
#include "wire_input.h"

namespace pc {

std::optional<DropFile> DoorDropFile;

namespace {

// The caller's terminal made ready: reset colours, bright backgrounds through iCE colour where it
// has that mode (SyncTERM's CSI ? 33 h; a terminal without it shows them blinking), no automatic
// wrap (the last cell of the screen would scroll it), no cursor until a frame shows one.
constexpr std::string_view Greeting = "\x1b[0m\x1b[?33h\x1b[?7l\x1b[?25l";
// And given back to the board as a terminal starts: its own palette, modes and colours.
constexpr std::string_view Goodbye = "\x1b[0m\x1b[?33l\x1b[?7h\x1b[?25h";

// A caller can paste far more than a local user, and Ctrl-C or a hangup behind it must still act
// at once: the door reads ahead 4 Mi keys (8 MB), a paste of megabytes. A longer flood waits in
// the connection for the program.
constexpr size_t DoorReadAhead = size_t{4} << 20;
constexpr long TelnetCommType = 2;

// The caller's connection speaks telnet where the sysop says so, where it is a TCP socket, and
// where the board's drop file says it is telnet on a socket outside SSH: a pipe, a terminal or an
// SSH channel never gets telnet's commands, which would show there as junk.
bool TelnetConnection(const std::optional<DropFile>& file) {
  if (NoTelnetOption) return false;
  if (TelnetOption) return true;
  int domain = 0;
  socklen_t length = sizeof domain;
  if (getsockopt(STDIN_FILENO, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) return false;
  if (domain == AF_INET || domain == AF_INET6) return true;
  return file && file->commType == TelnetCommType && std::getenv("SSH_CONNECTION") == nullptr;
}

class DoorHost : public StreamHost {
 public:
  DoorHost(Nanoseconds timeAllowed, bool telnet)
      : StreamHost(FrameEncoder(FrameForm{ColourDepth::Ansi16, true, true}),
                   PaletteSender(PaletteControl::Osc4), DoorReadAhead),
        wire_(telnet) {
    Connect(STDIN_FILENO, STDOUT_FILENO);
    timeUp_ = timeAllowed;
  }
  ~DoorHost() override { Close(); }

  void Open();
  // Leaves the last frame with the caller and gives the terminal back; safe to repeat.
  void Close() override;

 private:
  void Decode(std::string_view bytes, Nanoseconds now, std::vector<KeyEvent>& events) override;
  // The job-control signals mean nothing to a door, no shell of the caller's can stop it; but a
  // caller on a terminal (SSH's pty) resizes it.
  void HandleSignal(int noted) override {
    if (noted == SIGINT || noted == SIGTERM || noted == SIGHUP) BreakOff();
    if (noted == SIGWINCH) NoteWindowChanged();
  }
  bool WindowSize(int& columns, int& rows) override;
  // The door cannot make the caller's window larger: it says what it needs.
  std::string SizeMessage(int columns, int rows) const override {
    return "Your window is " + std::to_string(columns) + " x " + std::to_string(rows) +
           "; this door needs at least 80 x 24. Make it larger, or press Esc to leave.";
  }
  // Telnet's answers go the same way.
  bool OutputOnlyDraws() const override { return false; }
  // Ctrl-Z suspends nothing here: there is no shell on the caller's side.
  void Suspend() override {}
  // A hangup, however it showed, ends the program as on Ctrl-Break.
  void Waited() override {
    if (writer_.Lost() && !stopRequested_) BreakOff();
  }
  // A run-time error is the sysop's to mend: they read of it on standard error, and the caller,
  // who saw it on the screen, is asked to tell them.
  void Ended(const ProgramResult& result) override;

  int inputFlags_ = -1;
  int outputFlags_ = -1;
  // A caller on a terminal (SSH's pty) has its modes as the door found them here.
  bool terminal_ = false;
  termios savedModes_{};
  WireInput wire_;
  std::string lastWords_;  // plain text for the caller once the terminal is given back
};

// Both ends are non-blocking while the door runs, and as they were after it: the board may share
// them.
int MakeNonBlocking(int descriptor) {
  int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

void DoorHost::Open() {
  open_ = true;
  // The caller's hangup as the board passes it on, a polite kill and Ctrl-C at the sysop's console
  // end the program as Ctrl-Break does; a signal that ends the process gives the caller's terminal
  // its palette and modes back first (CAN ends an escape sequence a frame cut short).
  CatchSignals();
  // On a terminal the keys come one by one and unechoed only in raw mode.
  terminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedModes_) == 0;
  if (terminal_) {
    termios raw = savedModes_;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  PrepareFatalRestore(STDOUT_FILENO, terminal_ ? &savedModes_ : nullptr,
                      "\x18" + std::string(palette_.ResetBytes()) + std::string(Goodbye));
  inputFlags_ = MakeNonBlocking(STDIN_FILENO);
  outputFlags_ = MakeNonBlocking(STDOUT_FILENO);
  writer_.Send(wire_.Opening());
  writer_.Send(Greeting);
  int columns = 0;
  int rows = 0;
  if (WindowSize(columns, rows)) SetWindowSize(columns, rows);
}

// A pty that does not know its size (0 x 0) leaves the caller taken as a BBS terminal of 80x25.
bool DoorHost::WindowSize(int& columns, int& rows) {
  winsize size{};
  if (!terminal_ || ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return columns > 0 && rows > 0;
}

void DoorHost::Decode(std::string_view bytes, Nanoseconds now, std::vector<KeyEvent>& events) {
  std::string keys;
  std::string replies;
  wire_.Filter(bytes, keys, replies);
  writer_.Send(replies);
  int columns = 0;
  int rows = 0;
  if (wire_.NewWindowSize(columns, rows) && columns > 0 && rows > 0 &&
      SetWindowSize(columns, rows)) {
    Present();
  }
  decoder_.Feed(keys, now, events);
}

void DoorHost::Close() {
  if (!open_) return;
  ShowLastFrame();
  // The board's next screen starts on a new line below the program's picture.
  std::string goodbye;
  palette_.Reset(goodbye);
  goodbye += Goodbye;
  AppendEndPosition(goodbye);
  if (TimedOut()) goodbye += "Your time is up.\r\n";
  goodbye += lastWords_;
  SendLast(goodbye);
  // Standard input at its end from the start (/dev/null, a board that passed no connection) shows
  // the same way: there is no one to run for.
  if (HungUp()) std::fputs("The caller's connection has ended: the door stopped.\n", stderr);
  ForgetFatalRestore();
  ReleaseSignals();
  if (terminal_) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes_);
  if (inputFlags_ >= 0) fcntl(STDIN_FILENO, F_SETFL, inputFlags_);
  if (outputFlags_ >= 0) fcntl(STDOUT_FILENO, F_SETFL, outputFlags_);
  open_ = false;
}

void DoorHost::Ended(const ProgramResult& result) {
  if (result.runTimeError.empty()) return;
  std::string line = result.runTimeError;
  if (!result.failedFile.empty()) {
    line.pop_back();
    line += " at " + Printable(result.failedFile);
    // A program's own files are named from its folder, which the sysop needs to find them.
    if (result.failedFile.front() != '/') line += " in " + Printable(CurrentFolder());
    line += ".";
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  lastWords_ = std::string("This door stopped on an error. ") + std::string(AskTheSysop) + "\r\n";
}

// The time the board allows, as the clock counts it. Boards write 2147483647 and the like for
// "unlimited": a time longer than the clock can count is no limit.
Nanoseconds TimeAllowed(long minutes) {
  constexpr Nanoseconds Minute = Milliseconds(60'000);
  return minutes >= Forever / Minute ? Forever : minutes * Minute;
}

// Said to the caller, in plain text, when the door cannot start for them.
void TellCaller(std::string_view text) {
  std::string line = std::string(text) + "\r\n";
  ssize_t written = write(STDOUT_FILENO, line.data(), line.size());
  (void)written;
}

// The node a caller without a drop file is on, from --node: a number of 1 to MaxDoorNode.
bool ReadNodeOption(std::string& problem) {
  if (!NodeOption) return true;
  std::string_view text = *NodeOption;
  long node = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), node);
  if (error != std::errc() || end != text.data() + text.size() || node < 1 || node > MaxDoorNode) {
    problem = "--node takes a node number of 1 to " + std::to_string(MaxDoorNode) + ", not \"" +
              Printable(text) + "\".";
    return false;
  }
  if (DropFileOption) {
    problem = "--node and --dropfile both give the node: the drop file's is the board's.";
    return false;
  }
  DoorNode = node;
  return true;
}

}  // namespace

void TellCallerCannotStart(std::string_view why) {
  TellCaller("This door cannot start: " + std::string(why) + ". " + std::string(AskTheSysop));
}

int RunAsDoor(void (*program)(), const std::optional<std::string>& dropFilePath) {
  Nanoseconds timeAllowed = Forever;
  if (std::string problem; !ReadNodeOption(problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    TellCaller("This door cannot start: the board runs it wrongly. Please tell the sysop.");
    return 2;
  }
  if (dropFilePath) {
    DropFile file;
    std::string problem;
    if (!LoadDropFile(*dropFilePath, file, problem)) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      TellCallerCannotStart("the board gave it a bad drop file");
      return 1;
    }
    if (file.emulation == AsciiEmulation) {
      std::fprintf(stderr, "The caller's terminal has no ANSI (emulation 0 in the drop file).\n");
      TellCaller("This door draws its screens in ANSI: turn ANSI on and come back.");
      return 1;
    }
    timeAllowed = TimeAllowed(file.minutesLeft);
    DoorNode = file.node;
    DoorCallerKnown = true;
    DoorCallerName = file.realName;
    DoorCallerAlias = file.alias;
    DoorDropFile = std::move(file);
  }
  DoorRuns = true;
  DoorHost host(timeAllowed, TelnetConnection(DoorDropFile));
  host.Open();
  return RunThenClose(host, program);
}

}  // namespace pc
