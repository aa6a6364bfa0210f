// Runs a program on a pseudo-terminal (80x25 unless told otherwise), answering its queries and
// reading what it shows through libvterm, as a person at a terminal would see it.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/virtual_terminal.h"

namespace testing {

// The ways a user stops a running program; all but the closed terminal leave it the terminal to
// give back.
enum class StopWay { CtrlC, Sigterm, Sighup, ClosedTerminal };
inline constexpr std::pair<const char*, StopWay> StopWays[] = {
    {"Ctrl-C", StopWay::CtrlC},
    {"SIGTERM", StopWay::Sigterm},
    {"SIGHUP", StopWay::Sighup},
    {"closed terminal", StopWay::ClosedTerminal}};

class PtyRun {
 public:
  // What the program is started with besides its command line.
  struct Start {
    std::string workingFolder;                                     // empty: this process's own
    std::vector<std::pair<std::string, std::string>> environment;  // set on top of this one's
    std::vector<int> ignoredSignals;                               // ignored from the start
    bool withoutPidfdOpen = false;  // pidfd_open fails with ENOSYS, as before Linux 5.3
    int rows = 25;                                                 // the terminal's height
    int columns = 80;                                              // and width
  };
  explicit PtyRun(const std::vector<std::string>& command, const Start& start);
  explicit PtyRun(const std::vector<std::string>& command, const std::string& workingFolder = {})
      : PtyRun(command, Start{workingFolder, {}, {}}) {}
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads the program's output and answers its queries until done() holds, EIO or the time is up.
  bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000);
  // The row's text (0-based) shows the text somewhere, within the time.
  bool WaitForText(int row, std::string_view text, int milliseconds = 5000);
  // Writes the bytes as the terminal takes them, reading what the program shows meanwhile.
  void Type(std::string_view bytes);
  void Signal(int signal);
  // Closes the terminal, as when its window is closed.
  void HangUp();
  // Sets the terminal's size, as a window resized does; the program gets its SIGWINCH, and the
  // terminal emulator takes the size too (a size of 0 x 0, not known, aside).
  void Resize(int columns, int rows);
  // Stops the terminal's output, as Ctrl-S or a frozen window does: what the program writes
  // waits, until Thaw. Typed keys still arrive.
  void Freeze();
  void Thaw();
  void StopBy(StopWay way);
  // Reads until the terminal closes; the exit code, or -1 when the program did not end normally
  // or still ran after the time (it is then killed).
  int Finish(int milliseconds = 10000);
  // The signal that ended the program, or 0.
  int EndingSignal() const { return endingSignal_; }
  pid_t Pid() const { return pid_; }
  bool ModesRestored() const;
  bool WasRaw() const { return raw_; }

  VirtualTerminal vt;
  // Given every byte the program writes, as it is read, for measuring what a run sends.
  std::function<void(std::string_view)> onOutput;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  termios before_{};
  bool eof_ = false;
  bool ended_ = false;
  bool raw_ = false;
  int endingSignal_ = 0;
};

bool ShowsBreak(const VirtualTerminal& vt);

}  // namespace testing
