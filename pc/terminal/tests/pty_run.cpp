/*
 * Forks a command onto the slave side of a pseudo-terminal and plays the terminal from the master
 * side. PumpUntil is the one place that reads output: it feeds the virtual terminal and writes its
 * answers back, so the program makes progress only while a caller pumps. Finish pumps to the end
 * and reaps the child.
 */
#include "pty_run.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>

namespace pc::test {

namespace {

using Clock = std::chrono::steady_clock;

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

}  // namespace

PtyRun::PtyRun(const std::vector<std::string>& command, const std::string& workingFolder) {
  winsize size{25, 80, 0, 0};
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  // Taken before the fork, so the child cannot have changed the modes that ModesRestored compares
  // against.
  tcgetattr(master_, &before_);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    login_tty(slave);
    // Finish reports 126 for a folder that cannot be entered and 127 for a command that cannot be
    // started.
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", "truecolor", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The master reads EIO only once no slave descriptor is open, so a copy kept here would hide the
  // program's end.
  close(slave);
}

PtyRun::~PtyRun() {
  // A child already reaped by Finish must not be signalled, since its pid may belong to another
  // process by then.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

bool PtyRun::PumpUntil(const std::function<bool()>& done, int milliseconds) {
  auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
  // The condition is tested before end of file and time, so one that already holds succeeds even
  // after the program has gone.
  while (!done()) {
    if (eof_ || Clock::now() > until) return false;
    pollfd p{master_, POLLIN, 0};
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
    std::string answers = vt.TakeAnswers();
    if (!answers.empty() && write(master_, answers.data(), answers.size()) < 0) return false;
    // Latches once canonical mode is seen off, and stays set after the program restores the modes.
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
  if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("write to the pty");
}

void PtyRun::Signal(int signal) { kill(pid_, signal); }

int PtyRun::Finish(int milliseconds) {
  // The condition never holds, so this reads until end of file or the time limit.
  PumpUntil([] { return false; }, milliseconds);
  int status = 0;
  waitpid(pid_, &status, 0);
  ended_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

}  // namespace pc::test
