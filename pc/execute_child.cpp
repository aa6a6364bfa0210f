// Execute as the Linux host does it: the program is a process of its own, its output shown on the
// emulated screen as it comes, and a break ends it with everything it started.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/machine_internal.h"

extern char** environ;

namespace pc {

namespace {

constexpr int ChildGraceMilliseconds = 500;

// Shows what the child has printed so far; false at the end of its output.
bool ShowChildOutput(int output) {
  char buffer[512];
  for (;;) {
    ssize_t n = read(output, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    if (n <= 0) return false;
    // A Linux child ends its lines with LF alone; DOS output moves to column 1 as well.
    for (ssize_t k = 0; k < n; ++k) {
      if (buffer[k] == '\n') TeletypeWrite('\r');
      TeletypeWrite(static_cast<uint8_t>(buffer[k]));
    }
  }
}

bool Readable(int descriptor, int milliseconds) {
  pollfd p{descriptor, POLLIN, 0};
  return poll(&p, 1, milliseconds) > 0;
}

// Ends the child and whatever it started (its process group): asked first, then forced. The group
// is killed before the child is reaped, so that its number cannot belong to another by then.
void StopChild(pid_t pid, int exited) {
  kill(-pid, SIGTERM);
  Readable(exited, ChildGraceMilliseconds);
  kill(-pid, SIGKILL);
}

// A descriptor that is readable from the moment the child has ended: its pidfd, or where Linux has
// no pidfd_open (before 5.3) or a seccomp profile refuses it (ENOSYS, EPERM), a pipe that SIGCHLD
// writes to. The handler is there before the child is started, so that no end is missed. The
// pipe's write end is all the handler knows, and a handler has no way to be told but through
// memory of its own.
volatile sig_atomic_t ChildEndWriteEnd = -1;

void NoteChildEnd(int) {
  int saved = errno;
  char byte = 0;
  ssize_t written = write(ChildEndWriteEnd, &byte, 1);
  (void)written;
  errno = saved;
}

class ChildEndWatch {
 public:
  ChildEndWatch() {
    int probe = static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0));
    if (probe >= 0) {
      close(probe);
      return;
    }
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    ChildEndWriteEnd = pipe_[1];
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = NoteChildEnd;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    signalled_ = sigaction(SIGCHLD, &action, &previous_) == 0;
  }
  ~ChildEndWatch() {
    if (signalled_) sigaction(SIGCHLD, &previous_, nullptr);
    ChildEndWriteEnd = -1;
    for (int end : pipe_)
      if (end >= 0) close(end);
  }
  ChildEndWatch(const ChildEndWatch&) = delete;
  ChildEndWatch& operator=(const ChildEndWatch&) = delete;

  // The descriptor for the child just started, to be closed by the caller; -1 with errno set when
  // there is none.
  int Watch(pid_t pid) const {
    if (!signalled_) return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return fcntl(pipe_[0], F_DUPFD_CLOEXEC, 0);
  }

 private:
  int pipe_[2] = {-1, -1};
  bool signalled_ = false;
  struct sigaction previous_ = {};
};

// Shows the child's output until it has ended, or until a break ends it; true after a break.
bool WaitForChild(pid_t pid, int output, int exited) {
  bool printing = true;
  for (;;) {
    if (printing) printing = ShowChildOutput(output);
    if (!printing && Readable(exited, 0)) return false;
    internal::ServiceTimer();
    if (BreakRequested()) {
      StopChild(pid, exited);
      return true;
    }
    internal::Sleep(Forever, printing ? output : exited);
  }
}

}  // namespace

int Execute(std::string_view path, std::string_view tail) {
  std::string program(path);
  if (program.empty()) return FileNotFound;
  std::vector<std::string> words = TailWords(tail);
  words.insert(words.begin(), program);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0) return TooManyOpenFiles;
  // The child's end blocks as a pipe normally does.
  fcntl(out[1], F_SETFL, 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  // A group of its own, so that a break ends everything the child started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  CurrentHost().ChildStarting();
  ChildEndWatch watch;
  pid_t pid;
  std::string host = ProgramPath(program);
  int spawned = posix_spawn(&pid, host.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    CurrentHost().ChildEnded();
    return DosErrorFromErrno(spawned, false);
  }
  // Readable once the child has ended: the wait for it takes input and breaks meanwhile.
  int result = DosOk;
  bool broken = false;
  int exited = watch.Watch(pid);
  if (exited < 0) {
    result = DosErrorFromErrno(errno, false);
    kill(-pid, SIGKILL);
  } else {
    broken = WaitForChild(pid, out[0], exited);
    close(exited);
  }
  close(out[0]);
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  CurrentHost().ChildEnded();
  if (broken) internal::EndOnBreak();
  return result;
}

}  // namespace pc
