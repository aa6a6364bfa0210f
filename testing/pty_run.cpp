/*
 * Forks a program onto a new pseudo-terminal and plays the terminal from the master side. Output
 * passes through PumpUntil, which hands each chunk to onOutput, then to the emulator vt, and
 * writes the emulator's answers back to the program. Finish and WaitForText are loops over it, so
 * the screen advances only while one of them runs. Finish reaps the child and records how it
 * ended, which tells the destructor whether there is still a process to kill.
 */
#include "testing/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "testing/refused_system_call.h"

namespace testing {

namespace {

using Clock = std::chrono::steady_clock;

// Compares field by field, the four flag words and the control characters; line speeds are left
// out.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

}  // namespace

PtyRun::PtyRun(const std::vector<std::string>& command, const Start& start)
    : vt(start.rows, start.columns) {
  winsize size{static_cast<unsigned short>(start.rows), static_cast<unsigned short>(start.columns),
               0, 0};
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  // Taken before the fork, so the program cannot have changed the modes yet; ModesRestored
  // compares against this.
  tcgetattr(master_, &before_);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    // Makes the child a session leader with the slave as controlling terminal and standard
    // streams, so the terminal's Ctrl-C and hangup reach it as signals.
    login_tty(slave);
    if (!start.workingFolder.empty() && chdir(start.workingFolder.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", "truecolor", 1);
    // The terminal is libvterm, whatever terminal the tests run in.
    unsetenv("XTERM_VERSION");
    // Set last, so a test's own TERM or COLORTERM wins over the defaults above.
    for (const auto& [name, value] : start.environment) setenv(name.c_str(), value.c_str(), 1);
    // An ignored signal stays ignored across execv, whereas a handler would be reset.
    for (int s : start.ignoredSignals) signal(s, SIG_IGN);
    if (start.withoutPidfdOpen && !RefuseSystemCall(SYS_pidfd_open, ENOSYS)) _exit(125);
    // Signals that dump core are sent on purpose here.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While this copy stayed open, reading the master would not report EIO after the program ended.
  close(slave);
}

PtyRun::~PtyRun() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtyRun::PumpUntil(const std::function<bool()>& done, int milliseconds) {
  auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (eof_ || Clock::now() > until) return false;
    pollfd p{master_, POLLIN, 0};
    // Waits in slices of 20 ms, so the deadline and done() are looked at again even when the
    // program is silent.
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[8192];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      eof_ = true;  // EIO: every descriptor of the terminal is closed
      continue;
    }
    std::string_view bytes(buffer, static_cast<size_t>(n));
    if (onOutput) onOutput(bytes);
    vt.Feed(bytes);
    std::string answers = vt.AnswersDue();
    if (!answers.empty() && write(master_, answers.data(), answers.size()) < 0) return false;
    // Latches: once canonical input has been seen off, raw_ stays true even after the program
    // restores the modes.
    if (!raw_) {
      termios now;
      tcgetattr(master_, &now);
      raw_ = (now.c_lflag & ICANON) == 0;
    }
  }
  return true;
}

bool PtyRun::WaitForText(int row, std::string_view text, int milliseconds) {
  return PumpUntil([&] { return vt.RowText(row).find(text) != std::string::npos; }, milliseconds);
}

void PtyRun::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    pollfd p{master_, POLLOUT, 0};
    if (poll(&p, 1, 20) > 0 && (p.revents & POLLOUT)) {
      ssize_t n = write(master_, bytes.data(), std::min<size_t>(bytes.size(), 4096));
      if (n < 0 && errno != EAGAIN && errno != EINTR) throw std::runtime_error("write to the pty");
      if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
    }
    PumpUntil([] { return true; }, 0);
    if (eof_) throw std::runtime_error("the pty closed while typing");
  }
}

void PtyRun::HangUp() {
  close(master_);
  // Keeps the destructor from closing the descriptor twice.
  master_ = -1;
  eof_ = true;
}

void PtyRun::Resize(int columns, int rows) {
  if (columns > 0 && rows > 0) vt.Resize(rows, columns);
  winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  ioctl(master_, TIOCSWINSZ, &size);
}

namespace {

// The flow control of the terminal's program side, where the program writes.
void SetFlow(int master, int action) {
  // Opened only for the call: O_NOCTTY keeps the terminal from becoming the test's own, and the
  // close lets EIO still show the program's end.
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) throw std::runtime_error("open the pty's terminal side");
  tcflow(terminal, action);
  close(terminal);
}

}  // namespace

void PtyRun::Freeze() { SetFlow(master_, TCOOFF); }
void PtyRun::Thaw() { SetFlow(master_, TCOON); }

void PtyRun::Signal(int signal) { kill(pid_, signal); }

void PtyRun::StopBy(StopWay way) {
  switch (way) {
    case StopWay::CtrlC:
      Type("\x03");
      break;
    case StopWay::Sigterm:
      Signal(SIGTERM);
      break;
    case StopWay::Sighup:
      Signal(SIGHUP);
      break;
    case StopWay::ClosedTerminal:
      HangUp();
      break;
  }
}

int PtyRun::Finish(int milliseconds) {
  auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && Clock::now() < until) {
    // The condition never holds, so this always sleeps as well; without that the loop would spin
    // once eof_ makes PumpUntil return at once.
    if (!PumpUntil([] { return false; }, 20)) poll(nullptr, 0, 20);
  }
  // Out of time: endingSignal_ stays 0, as the SIGKILL is this method's own.
  if (ended == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    ended_ = true;
    return -1;
  }
  // What the program wrote last, before it ended.
  PumpUntil([] { return false; }, 200);
  ended_ = true;
  // An exit with 3 gives 3 and signal 0; a death by SIGTERM gives -1 and signal 15.
  endingSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Needs the master open, so it cannot be asked after HangUp.
bool PtyRun::ModesRestored() const {
  termios after;
  tcgetattr(master_, &after);
  return SameModes(before_, after);
}

bool ShowsBreak(const VirtualTerminal& vt) {
  for (int row = 0; row < 25; ++row) {
    if (vt.RowText(row).find("^C") != std::string::npos) return true;
  }
  return false;
}

}  // namespace testing
