#include "hosts/stream/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace hosts {

namespace {

// After a fault or abort() the program cannot safely go on, SIGQUIT asks for a core file, and the
// rest are signals the program has no use for, whose sender expects to see the process die of them.
constexpr int BreakSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int JobSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int FatalSignals[] = {SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// The object whose handlers are in place: a handler is told nothing but the signal, and finds
// the pipe and what a fatal signal writes through this alone.
std::atomic<TerminalSignals*> Catching = nullptr;
static_assert(std::atomic<TerminalSignals*>::is_always_lock_free);

}  // namespace

void TerminalSignals::NoteSignal(int signal) {
  TerminalSignals* catching = Catching.load();
  if (catching == nullptr) return;
  int saved = errno;
  auto byte = static_cast<unsigned char>(signal);
  ssize_t written = write(catching->pipe_[1], &byte, 1);
  (void)written;
  errno = saved;
}

void TerminalSignals::RestoreAndRaise(int signal) {
  TerminalSignals* catching = Catching.load();
  if (catching != nullptr && catching->fatalTerminal_ >= 0) {
    const TerminalSignals& s = *catching;
    int terminal = s.fatalTerminal_;
    // Below the picture, and what is below it erased in the colours the bytes have reset.
    constexpr char EraseBelow[] = "\r\n\x1b[J";
    char end[CursorPositionSize + sizeof EraseBelow];
    size_t length = s.fatalRow_ >= 0 ? FormatCursorPosition(end, s.fatalColumn_, s.fatalRow_) : 0;
    for (size_t i = 0; i + 1 < sizeof EraseBelow; ++i) end[length++] = EraseBelow[i];
    ssize_t written = write(terminal, s.fatalBytes_, s.fatalLength_);
    written = write(terminal, end, length);
    (void)written;
    if (s.fatalModes_) tcsetattr(terminal, TCSANOW, &s.fatalTermios_);
  }
  // The handler was reset on entry and the signal is blocked until it returns: the process then
  // ends as the signal would have ended it.
  raise(signal);
}

void TerminalSignals::Catch(int signal, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  struct sigaction old;
  if (sigaction(signal, nullptr, &old) != 0 || (keepIgnored && old.sa_handler == SIG_IGN)) return;
  caught_[signal] = sigaction(signal, &action, &oldActions_[signal]) == 0;
}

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

void TerminalSignals::Catch() {
  if (pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) pipe_[0] = pipe_[1] = -1;
  Catching = this;
  for (int s : BreakSignals) Catch(s, NoteSignal, SA_RESTART, true);
  for (int s : JobSignals) Catch(s, NoteSignal, SA_RESTART, false);
  for (int s : FatalSignals) Catch(s, RestoreAndRaise, SA_RESETHAND, true);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Catch(s, RestoreAndRaise, SA_RESETHAND, true);
  Catch(SIGPIPE, SIG_IGN, 0, false);
}

void TerminalSignals::Release() {
  for (int s = 1; s < NSIG; ++s) {
    if (caught_[s]) sigaction(s, &oldActions_[s], nullptr);
    caught_[s] = false;
  }
  TerminalSignals* self = this;
  Catching.compare_exchange_strong(self, nullptr);
  for (int& end : pipe_) {
    if (end >= 0) close(end);
    end = -1;
  }
}

int TerminalSignals::NextNoted() {
  unsigned char noted;
  return pipe_[0] >= 0 && read(pipe_[0], &noted, 1) == 1 ? noted : 0;
}

// The signals are held off while the bytes change, so that a handler never writes half of them.
void TerminalSignals::PrepareFatalRestore(int terminal, const termios* modes,
                                          std::string_view bytes) {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  fatalModes_ = modes != nullptr;
  if (fatalModes_) fatalTermios_ = *modes;
  fatalLength_ = std::min(bytes.size(), sizeof fatalBytes_);
  std::memcpy(fatalBytes_, bytes.data(), fatalLength_);
  fatalTerminal_ = terminal;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace hosts
