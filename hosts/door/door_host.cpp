#include "hosts/door/door_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_options.h"
#include "cli/printable.h"
#include "hosts/door/caller_connection.h"
#include "hosts/door/caller_terminal.h"
#include "hosts/door/drop_file.h"
#include "hosts/door/wire_input.h"
#include "hosts/stream/stream_host.h"
#include "hosts/stream/terminal_signals.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace hosts {

using cli::Caller;
using cli::HostOptions;
using cli::Printable;
using cli::Session;
using pc::CurrentFolder;
using pc::Forever;
using pc::Machine;
using pc::Milliseconds;
using pc::Nanoseconds;
using pc::ProgramResult;

namespace {

// The caller's terminal made ready: reset colours, bright backgrounds through iCE colour where it
// takes that mode (SyncTERM's CSI ? 33 h), no automatic wrap (the last cell of the screen would
// scroll it), no cursor until a frame shows one; and given back to the board as a terminal starts:
// its own palette, modes and colours.
std::string Greeting(bool ice) {
  return std::string("\x1b[0m") + (ice ? "\x1b[?33h" : "") + "\x1b[?7l\x1b[?25l";
}
std::string Goodbye(bool ice) {
  return std::string("\x1b[0m") + (ice ? "\x1b[?33l" : "") + "\x1b[?7h\x1b[?25h";
}

// A caller can paste far more than a local user, and Ctrl-C or a hangup behind it must still act
// at once: the door reads ahead 4 Mi keys (8 MB), a paste of megabytes. A longer flood waits in
// the connection for the program.
constexpr size_t DoorReadAhead = size_t{4} << 20;
constexpr Nanoseconds Minute = Milliseconds(60'000);
// How long the door waits for the caller's terminal to give its type and answer the probe before
// it takes what it has: a terminal that answers does so within a round trip.
constexpr Nanoseconds CallerAnswerTimeout = Milliseconds(1'000);
constexpr Nanoseconds IdleWarningAhead = Minute;
constexpr std::string_view IdleWarning = "No key for a while: type something, or the door ends in a minute.";
constexpr Nanoseconds AreYouThereShown = Milliseconds(3'000);

// The caller's connection speaks telnet where the sysop says so, where it is a TCP socket, and
// where the board's drop file says it is telnet on a socket outside SSH: a pipe, a terminal or an
// SSH channel never gets telnet's commands, which would show there as junk.
bool TelnetConnection(const Session& session, const std::optional<DropFile>& file) {
  if (session.options.noTelnet) return false;
  if (session.options.telnet) return true;
  int domain = 0;
  socklen_t length = sizeof domain;
  if (getsockopt(session.caller.input, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) return false;
  if (domain == AF_INET || domain == AF_INET6) return true;
  return file && file->commType == TelnetCommType && std::getenv("SSH_CONNECTION") == nullptr;
}

// What the door knows of the caller and the sysop's wishes before the caller's terminal answers.
struct DoorSettings {
  Nanoseconds timeAllowed = Forever;
  Nanoseconds idleAllowed = 5 * Minute;
  bool telnet = false;
  std::optional<bool> utf8;  // the caller's character set, where the sysop gave it
  bool ice = false;
};

class DoorHost : public StreamHost {
 public:
  // The caller's connection is on its descriptors; how the run ended is left with the caller.
  DoorHost(const DoorSettings& settings, Caller& caller)
      : StreamHost(FrameForm{ColourDepth::Ansi16, true, true}, PaletteSender(PaletteControl::Osc4),
                   DoorReadAhead),
        settings_(settings),
        caller_(caller),
        wire_(settings.telnet) {
    SetTimeAllowed(settings.timeAllowed);
  }
  ~DoorHost() override { Close(); }

  void Open();
  // Leaves the last frame with the caller and gives the terminal back; safe to repeat.
  void Close() override;

 private:
  // Learns the caller's terminal type and character set as the connection opens, and sets the
  // frames' form by them.
  void MeetCaller();
  void Decode(std::string_view bytes, Nanoseconds now, std::vector<KeyEvent>& events) override;
  // The job-control signals mean nothing to a door, no shell of the caller's can stop it; but a
  // caller on a terminal (SSH's pty) resizes it. The others are the board's (a hangup it passes
  // on, a polite kill), not the caller's break.
  void HandleSignal(int noted) override {
    if (noted == SIGWINCH) NoteWindowChanged();
    if (noted != SIGINT && noted != SIGTERM && noted != SIGHUP) return;
    if (!StopRequested()) signalled_ = noted;
    BreakOff(false);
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
  // A hangup, however it showed, and a caller gone idle end the program as on Ctrl-Break, without
  // its "^C".
  void Waited() override {
    if (HungUp() && !StopRequested()) BreakOff(false);
    WatchIdle();
  }
  Nanoseconds NextOwnMoment() const override;
  void WatchIdle();
  // How the run ended goes to the sysop's log; a run-time error is the sysop's to mend, and the
  // caller, who saw it on the screen, is asked to tell them.
  void Ended(const ProgramResult& result) override;

  DoorSettings settings_;
  Caller& caller_;
  bool ice_ = true;
  int inputFlags_ = -1;
  int outputFlags_ = -1;
  // A caller on a terminal (SSH's pty) has its modes as the door found them here.
  bool terminal_ = false;
  termios savedModes_{};
  WireInput wire_;
  std::string lastWords_;  // plain text for the caller once the terminal is given back
  Nanoseconds lastKey_ = 0;
  bool idleWarned_ = false;
  bool idled_ = false;
  int signalled_ = 0;
};

// Both ends are non-blocking while the door runs, and as they were after it: the board may share
// them.
int MakeNonBlocking(int descriptor) {
  int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

void DoorHost::Open() {
  Connect(caller_.input, caller_.output);
  // The caller's hangup as the board passes it on, a polite kill and Ctrl-C at the sysop's console
  // end the program; a signal that ends the process gives the caller's terminal its palette and
  // modes back first (CAN ends an escape sequence a frame cut short).
  Signals().Catch();
  // On a terminal the keys come one by one and unechoed only in raw mode.
  terminal_ = isatty(caller_.input) && tcgetattr(caller_.input, &savedModes_) == 0;
  if (terminal_) {
    termios raw = savedModes_;
    cfmakeraw(&raw);
    tcsetattr(caller_.input, TCSANOW, &raw);
  }
  Signals().PrepareFatalRestore(caller_.output, terminal_ ? &savedModes_ : nullptr,
                                "\x18" + std::string(PaletteResetBytes()) + Goodbye(true));
  inputFlags_ = MakeNonBlocking(caller_.input);
  if (caller_.output != caller_.input) outputFlags_ = MakeNonBlocking(caller_.output);
  MeetCaller();
  int columns = 0;
  int rows = 0;
  if (WindowSize(columns, rows)) SetWindowSize(columns, rows);
}

// A pty that does not know its size (0 x 0) leaves the caller taken as a BBS terminal of 80x25.
bool DoorHost::WindowSize(int& columns, int& rows) {
  winsize size{};
  if (!terminal_ || ioctl(caller_.input, TIOCGWINSZ, &size) != 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return columns > 0 && rows > 0;
}

void DoorHost::MeetCaller() {
  Send(wire_.Opening());
  // The caller's answers are read as they come: first the terminal type a telnet client gives,
  // then, where the sysop has not said and the type does not tell, the probe's answer. Keys typed
  // meanwhile are kept for the program, as they came, until the character set is known.
  wire_.SetUtf8(true);
  std::string typed;
  std::string replies;
  std::optional<bool> answer;
  bool typeKnown = false;
  bool probed = false;
  Nanoseconds until = Now() + CallerAnswerTimeout;
  for (;;) {
    // A client that gives no type in time gives none.
    if (!typeKnown && (wire_.TerminalTypeSettled() || Now() >= until)) {
      typeKnown = true;
      until = Now() + CallerAnswerTimeout;
    }
    if (typeKnown && !probed && !settings_.utf8 &&
        !Utf8ByFamily(FamilyOfTerminal(wire_.TypeOfTerminal()))) {
      Send(Utf8Probe);
      probed = true;
    }
    if ((typeKnown && (!probed || answer)) || HungUp() || Now() >= until) break;
    pollfd p{caller_.input, POLLIN, 0};
    timespec wait = Duration(until - Now());
    FlushOutput();
    if (ppoll(&p, 1, &wait, nullptr) <= 0) continue;
    char buffer[1024];
    ssize_t n = read(caller_.input, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) LoseOutput();
    if (n <= 0) continue;
    replies.clear();
    wire_.Filter(std::string_view(buffer, static_cast<size_t>(n)), typed, replies);
    Send(replies);
    bool utf8 = false;
    if (probed && !answer && TakeProbeAnswer(typed, utf8)) answer = utf8;
  }
  // The type a telnet client gives, or the one SSH passes on in TERM.
  std::string type = wire_.TypeOfTerminal();
  if (type.empty() && std::getenv("SSH_CONNECTION") != nullptr && std::getenv("TERM") != nullptr)
    type = std::getenv("TERM");
  TerminalFamily family = FamilyOfTerminal(type);
  bool utf8 = settings_.utf8.value_or(Utf8ByFamily(family).value_or(answer.value_or(false)));
  BrightColours bright = BrightColoursFor(family, settings_.ice);
  ice_ = bright == BrightColours::Ice;
  SetFrameForm(FrameForm{ColourDepth::Ansi16, true, true, utf8, bright});
  Signals().PrepareFatalRestore(caller_.output, terminal_ ? &savedModes_ : nullptr,
                                "\x18" + std::string(PaletteResetBytes()) + Goodbye(ice_));
  Send(Greeting(ice_));
  wire_.SetUtf8(utf8);
  std::string keys;
  for (char c : typed) AppendCallerByte(keys, static_cast<uint8_t>(c), utf8);
  // What the negotiation brought (a window size, a question) is taken as it would be later.
  std::vector<KeyEvent> events;
  Decode({}, Now(), events);
  DecodeKeys(keys, Now(), events);
  Dispatch(events);
  lastKey_ = Now();
}

void DoorHost::Decode(std::string_view bytes, Nanoseconds now, std::vector<KeyEvent>& events) {
  std::string keys;
  std::string replies;
  wire_.Filter(bytes, keys, replies);
  Send(replies);
  // Telnet's "are you there?" is answered where the caller sees it, and the screen stays whole.
  if (wire_.AskedAreYouThere()) ShowStatus("[Yes] The door is here.", now + AreYouThereShown);
  if (!keys.empty()) {
    lastKey_ = now;
    if (std::exchange(idleWarned_, false)) ShowStatus("", now);
  }
  int columns = 0;
  int rows = 0;
  if (wire_.NewWindowSize(columns, rows) && columns > 0 && rows > 0 &&
      SetWindowSize(columns, rows)) {
    ShowFrame();
  }
  DecodeKeys(keys, now, events);
}

Nanoseconds DoorHost::NextOwnMoment() const {
  if (settings_.idleAllowed == Forever || StopRequested()) return Forever;
  Nanoseconds end = lastKey_ + settings_.idleAllowed;
  return idleWarned_ ? end : std::max<Nanoseconds>(lastKey_, end - IdleWarningAhead);
}

// A caller who types nothing for the time allowed is warned a minute before it ends, and then
// the door ends as on a hangup: the node is free for the next caller.
void DoorHost::WatchIdle() {
  if (settings_.idleAllowed == Forever || StopRequested()) return;
  Nanoseconds now = Now();
  Nanoseconds end = lastKey_ + settings_.idleAllowed;
  if (now >= end) {
    idled_ = true;
    BreakOff(false);
  } else if (!idleWarned_ && now >= end - IdleWarningAhead) {
    idleWarned_ = true;
    ShowStatus(IdleWarning, end);
  }
}

void DoorHost::Close() {
  if (!Connected()) return;
  ShowLastFrame();
  // The board's next screen starts on a new line below the program's picture.
  std::string goodbye;
  ResetPalette(goodbye);
  goodbye += Goodbye(ice_);
  AppendEndPosition(goodbye);
  if (TimedOut()) goodbye += "Your time is up.\r\n";
  if (idled_) goodbye += "No key for too long: the door has ended.\r\n";
  goodbye += lastWords_;
  SendLast(goodbye);
  Signals().ForgetFatalRestore();
  Signals().Release();
  if (terminal_) tcsetattr(caller_.input, TCSANOW, &savedModes_);
  if (inputFlags_ >= 0) fcntl(caller_.input, F_SETFL, inputFlags_);
  if (outputFlags_ >= 0) fcntl(caller_.output, F_SETFL, outputFlags_);
  Disconnect();
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGHUP:
      return "SIGHUP";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGINT";
  }
}

void DoorHost::Ended(const ProgramResult& result) {
  if (!result.runTimeError.empty()) {
    std::string line = result.runTimeError;
    if (!result.failedFile.empty()) {
      line.pop_back();
      line += " at " + Printable(result.failedFile);
      // A program's own files are named from its folder, which the sysop needs to find them.
      if (result.failedFile.front() != '/') line += " in " + Printable(CurrentFolder());
      line += ".";
    }
    caller_.runEnd = "error: " + line;
    lastWords_ = std::string("This door stopped on an error. ") + std::string(AskTheSysop) + "\r\n";
  } else if (TimedOut()) {
    caller_.runEnd = "time up";
  } else if (idled_) {
    long minutes = static_cast<long>(settings_.idleAllowed / Minute);
    caller_.runEnd =
        "idle, no key for " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
  } else if (signalled_ == SIGHUP) {
    caller_.runEnd = "hang-up (SIGHUP)";
  } else if (HungUp()) {
    // Standard input at its end from the start (/dev/null, a board that passed no connection)
    // shows the same way: there is no one to run for.
    caller_.runEnd = "hang-up, the caller's connection has ended";
  } else if (signalled_ != 0) {
    caller_.runEnd = "stopped by " + SignalName(signalled_);
  } else if (result.brokeOff) {
    caller_.runEnd = "Ctrl-C";
  } else {
    caller_.runEnd = "finished";
  }
}

// The time the board allows, as the clock counts it. Boards write 2147483647 and the like for
// "unlimited": a time longer than the clock can count is no limit.
Nanoseconds TimeAllowed(long minutes) {
  return minutes >= Forever / Minute ? Forever : minutes * Minute;
}

// Said to the caller, in plain text, when the door cannot start for them.
void TellCaller(const Caller& caller, std::string_view text) {
  std::string line = std::string(text) + "\r\n";
  ssize_t written = write(caller.output, line.data(), line.size());
  (void)written;
}

// A whole number of 0 to most from an option; false with the sentence that says what it takes.
bool ReadCount(std::string_view option, std::string_view text, long least, long most,
               long& number, std::string& problem) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < least ||
      number > most) {
    problem = std::string(option) + " takes a number of " + std::to_string(least) + " to " +
              std::to_string(most) + ", not \"" + Printable(text) + "\".";
    return false;
  }
  return true;
}

// The node a caller without a drop file is on, from --node: a number of 1 to MaxDoorNode; and the
// sysop's other settings of the door.
bool ReadDoorOptions(Session& session, DoorSettings& settings, std::string& problem) {
  const HostOptions& options = session.options;
  if (options.node) {
    long node = 0;
    if (!ReadCount("--node", *options.node, 1, MaxDoorNode, node, problem)) return false;
    if (options.dropFile) {
      problem = "--node and --dropfile both give the node: the drop file's is the board's.";
      return false;
    }
    session.caller.node = node;
  }
  if (options.idle) {
    long minutes = 0;
    if (!ReadCount("--idle", *options.idle, 0, 24 * 60, minutes, problem)) return false;
    settings.idleAllowed = minutes == 0 ? Forever : minutes * Minute;
  }
  if (options.charset && !ReadCharsetOption(*options.charset, settings.utf8, problem)) return false;
  settings.ice = options.ice.has_value();
  return true;
}

// What the caller reads when the door cannot start for a fault the sysop must mend.
std::string CannotStart(std::string_view why) {
  return "This door cannot start: " + std::string(why) + ". " + std::string(AskTheSysop);
}

// The door does not start: the sysop's log says why, and the caller is told.
int Refuse(Caller& caller, std::string_view forSysop, std::string_view forCaller, int code) {
  caller.programRan = false;
  caller.runEnd = "error: " + std::string(forSysop);
  TellCaller(caller, forCaller);
  return code;
}

}  // namespace

int RunAsDoor(Machine& machine, void (*program)(), const std::optional<StartProblem>& problem) {
  Session& session = machine.session;
  Caller& caller = session.caller;
  caller.remote = true;
  DoorSettings settings;
  if (std::string wrong; !ReadDoorOptions(session, settings, wrong)) {
    return Refuse(caller, wrong, CannotStart("the board runs it wrongly"), 2);
  }
  std::optional<DropFile> dropFile;
  if (session.options.dropFile) {
    DropFile file;
    std::string wrong;
    if (!LoadDropFile(*session.options.dropFile, file, wrong)) {
      return Refuse(caller, wrong, CannotStart("the board gave it a bad drop file"), 1);
    }
    settings.timeAllowed = TimeAllowed(file.minutesLeft);
    caller.node = file.node;
    caller.known = true;
    caller.name = file.realName;
    caller.alias = file.alias;
    // The board's own connection to the caller, where the drop file names one that is open.
    if (file.commType != 0 && IsConnection(file.commHandle))
      caller.input = caller.output = static_cast<int>(file.commHandle);
    bool ascii = file.emulation == AsciiEmulation;
    dropFile = std::move(file);
    if (ascii) {
      return Refuse(caller, "the caller's terminal has no ANSI (the drop file says ASCII).",
                    "This door draws its screens in ANSI: turn ANSI on and come back.", 1);
    }
  }
  if (problem) {
    return Refuse(caller, problem->forSysop, CannotStart(problem->forCaller), problem->exitCode);
  }
  settings.telnet = TelnetConnection(session, dropFile);
  caller.runEnd = "error: the program stopped on an internal error";
  DoorHost host(settings, caller);
  host.Open();
  return RunThenClose(machine, host, program);
}

}  // namespace hosts
