// Runs a program on a pseudo-terminal of 80x25, answering its queries and reading what it shows
// through libvterm, as a person at a terminal would see it.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "virtual_terminal.h"

namespace pc::test {

class PtyRun {
 public:
  // Starts program with the arguments in the folder workingFolder (empty: this process's own).
  explicit PtyRun(const std::vector<std::string>& command, const std::string& workingFolder = {});
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads the program's output and answers its queries until done() holds, EIO or the time is up.
  bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000);
  // The row's text (0-based) shows the text somewhere, within the time.
  bool WaitForText(int row, std::string_view text, int milliseconds = 5000);
  void Type(std::string_view bytes);
  void Signal(int signal);
  // Reads until the terminal closes; the exit code, or -1 when the program did not end normally.
  int Finish(int milliseconds = 10000);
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
};

bool ShowsBreak(const VirtualTerminal& vt);

}  // namespace pc::test
