// The terminal host's signal plumbing: the handlers only note a signal in a pipe that the host's
// poll loop reads, or, for a signal that ends the process, give the terminal back first.
#pragma once
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

namespace hosts {

class TerminalSignals {
 public:
  TerminalSignals() = default;
  ~TerminalSignals() { Release(); }
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // SIGINT, SIGTERM and SIGHUP (Ctrl-C's signal, a polite kill, a lost terminal) and the
  // job-control signals SIGWINCH, SIGTSTP and SIGCONT are noted for the host to take. Every other
  // signal whose default action ends the process still ends it, as that signal, once the terminal
  // is given back. A signal ignored by whoever started the program (nohup, a shell's background
  // job) stays ignored, but for the job-control ones; SIGPIPE is ignored, so that a lost terminal
  // shows as a failed write. (SIGXFSZ is the user host's, which ignores it for every host.) One
  // object at a time catches them.
  void Catch();
  // Puts every handler back as it was and closes the pipe; safe to repeat.
  void Release();
  // Readable while a noted signal waits.
  int Noted() const { return pipe_[0]; }
  // The oldest noted signal, taken; 0 when none waits.
  int NextNoted();

  // What a fatal signal writes to the terminal and the modes it sets before the process ends: the
  // bytes (at most 128 are kept) and then the cursor noted for the last frame shown. Without modes
  // (a caller's connection, which is no terminal) it sets none. Until the first call a fatal signal
  // leaves the terminal as it is.
  void PrepareFatalRestore(int terminal, const termios* modes, std::string_view bytes);
  // Where the cursor goes, 0-based, before the new line a fatal signal ends with (and the erase of
  // what is below it): below the frame the terminal shows; row -1 for where it stands.
  void NoteShownCursor(int column, int row) {
    fatalColumn_ = column;
    fatalRow_ = row;
  }
  // A fatal signal leaves the terminal alone again.
  void ForgetFatalRestore() { fatalTerminal_ = -1; }

 private:
  static void NoteSignal(int signal);
  static void RestoreAndRaise(int signal);
  void Catch(int signal, void (*handler)(int), int flags, bool keepIgnored);

  int pipe_[2] = {-1, -1};
  struct sigaction oldActions_[NSIG] = {};
  bool caught_[NSIG] = {};
  // Prepared before they are needed, so that a fatal signal can give the terminal back with
  // write(2).
  volatile sig_atomic_t fatalTerminal_ = -1;
  termios fatalTermios_{};
  bool fatalModes_ = false;
  char fatalBytes_[128];
  size_t fatalLength_ = 0;
  volatile sig_atomic_t fatalColumn_ = 0;
  volatile sig_atomic_t fatalRow_ = -1;
};

// "ESC [ row ; column H" for 0-based column and row, without allocating: the fatal-signal handler
// writes it too. Returns the length, at most CursorPositionSize.
inline constexpr size_t CursorPositionSize = 32;
size_t FormatCursorPosition(char* out, int column, int row);

}  // namespace hosts
