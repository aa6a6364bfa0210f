/*
 * Runs an Xvfb child for the object's lifetime and points this process's DISPLAY at it. The
 * constructor blocks on a pipe until the server reports its display number, and the destructor
 * ends and reaps the child. pid_ is set only on success; otherwise why_ holds the reason.
 */
#include "hosts/window/tests/xvfb.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace hosts::window_test {

Xvfb::Xvfb() {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    why_ = "no pipe";
    return;
  }
  pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    std::string fd = std::to_string(pipe_fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a child that dies gives end of file at once instead of a
  // ten-second wait.
  close(pipe_fds[1]);
  if (child < 0) {
    close(pipe_fds[0]);
    why_ = "cannot fork";
    return;
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  pollfd ready{pipe_fds[0], POLLIN, 0};
  char c;
  while (poll(&ready, 1, 10'000) == 1 && read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipe_fds[0]);
  if (number.empty()) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    why_ = "Xvfb did not start (is the xvfb package installed?)";
    return;
  }
  pid_ = child;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace hosts::window_test
