#include "hosts/stream/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace pc {

namespace {

// After a fault or abort() the program cannot safely go on, SIGQUIT asks for a core file, and the
// rest are signals the program has no use for, whose sender expects to see the process die of them.
constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int JobSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int FatalSignals[] = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

int SignalPipe[2] = {-1, -1};
struct sigaction OldActions[NSIG] = {};
bool Caught[NSIG] = {};

// Prepared before they are needed, so that a fatal signal can give the terminal back with write(2).
int FatalTerminal = -1;
termios FatalTermios;
bool FatalModes = false;
char FatalBytes[128];
size_t FatalLength = 0;
volatile sig_atomic_t FatalColumn = 0;
volatile sig_atomic_t FatalRow = -1;

void NoteSignal(int signal) {
  int saved = errno;
  auto byte = static_cast<unsigned char>(signal);
  ssize_t written = write(SignalPipe[1], &byte, 1);
  (void)written;
  errno = saved;
}

void RestoreAndRaise(int signal) {
  if (FatalTerminal >= 0) {
    // Below the picture, and what is below it erased in the colours the bytes have reset.
    constexpr char EraseBelow[] = "\r\n\x1b[J";
    char end[CursorPositionSize + sizeof EraseBelow];
    size_t length = FatalRow >= 0 ? FormatCursorPosition(end, FatalColumn, FatalRow) : 0;
    for (size_t i = 0; i + 1 < sizeof EraseBelow; ++i) end[length++] = EraseBelow[i];
    ssize_t written = write(FatalTerminal, FatalBytes, FatalLength);
    written = write(FatalTerminal, end, length);
    (void)written;
    if (FatalModes) tcsetattr(FatalTerminal, TCSANOW, &FatalTermios);
  }
  // The handler was reset on entry and the signal is blocked until it returns: the process then
  // ends as the signal would have ended it.
  raise(signal);
}

void Catch(int signal, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  struct sigaction old;
  if (sigaction(signal, nullptr, &old) != 0 || (keepIgnored && old.sa_handler == SIG_IGN)) return;
  Caught[signal] = sigaction(signal, &action, &OldActions[signal]) == 0;
}

}  // namespace

size_t FormatCursorPosition(char* out, int column, int row) {
  size_t length = 0;
  auto number = [&](int value) {
    char digits[12];
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0);
    while (count > 0) out[length++] = digits[--count];
  };
  out[length++] = '\x1b';
  out[length++] = '[';
  number(row + 1);
  out[length++] = ';';
  number(column + 1);
  out[length++] = 'H';
  return length;
}

void CatchSignals() {
  if (pipe2(SignalPipe, O_NONBLOCK | O_CLOEXEC) != 0) SignalPipe[0] = SignalPipe[1] = -1;
  for (int s : BreakSignals) Catch(s, NoteSignal, SA_RESTART, true);
  for (int s : JobSignals) Catch(s, NoteSignal, SA_RESTART, false);
  for (int s : FatalSignals) Catch(s, RestoreAndRaise, SA_RESETHAND, true);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Catch(s, RestoreAndRaise, SA_RESETHAND, true);
  Catch(SIGPIPE, SIG_IGN, 0, false);
}

void ReleaseSignals() {
  for (int s = 1; s < NSIG; ++s) {
    if (Caught[s]) sigaction(s, &OldActions[s], nullptr);
    Caught[s] = false;
  }
  for (int& end : SignalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int NotedSignals() { return SignalPipe[0]; }

int NextNotedSignal() {
  unsigned char noted;
  return SignalPipe[0] >= 0 && read(SignalPipe[0], &noted, 1) == 1 ? noted : 0;
}

// The signals are held off while the bytes change, so that a handler never writes half of them.
void PrepareFatalRestore(int terminal, const termios* modes, std::string_view bytes) {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  FatalModes = modes != nullptr;
  if (FatalModes) FatalTermios = *modes;
  FatalLength = std::min(bytes.size(), sizeof FatalBytes);
  std::memcpy(FatalBytes, bytes.data(), FatalLength);
  FatalTerminal = terminal;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void NoteShownCursor(int column, int row) {
  FatalColumn = column;
  FatalRow = row;
}

void ForgetFatalRestore() { FatalTerminal = -1; }

}  // namespace pc
