#include "hosts/door/sysop_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/printable.h"

namespace hosts {

using cli::Printable;
using cli::Session;

namespace {

bool SameFile(int one, int other) {
  struct stat a {}, b {};
  if (fstat(one, &a) != 0 || fstat(other, &b) != 0) return false;
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev) return true;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(descriptor, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void Syslog(std::string_view program, std::string_view line) {
  std::string ident(program);
  openlog(ident.c_str(), LOG_PID, LOG_USER);
  std::string text(line.substr(0, line.find_last_not_of('\n') + 1));
  syslog(LOG_INFO, "%s", text.c_str());
  closelog();
}

}  // namespace

bool StandardErrorIsCallers(const Session& session) {
  if (SameFile(STDERR_FILENO, session.caller.input) ||
      SameFile(STDERR_FILENO, session.caller.output))
    return true;
  // sshd gives a session without a pty its own channel for standard error, back to the caller; a
  // board started by SSH passes its drop file, and its own log.
  return std::getenv("SSH_CONNECTION") != nullptr && !session.options.dropFile;
}

void LogForSysop(const Session& session, std::string_view program, std::string_view line) {
  const std::optional<std::string>& logFile = session.options.log;
  if (logFile) {
    int log = open(logFile->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0640);
    if (log >= 0) {
      WriteAll(log, line);
      close(log);
      return;
    }
    // The line is not lost: it goes where it would without --log, with why the file did not take
    // it.
    std::string why =
        "cannot append to the log " + Printable(*logFile) + ": " + std::strerror(errno) + "\n";
    if (StandardErrorIsCallers(session)) {
      Syslog(program, why);
    } else {
      WriteAll(STDERR_FILENO, std::string(program) + ": " + why);
    }
  }
  if (StandardErrorIsCallers(session)) {
    Syslog(program, line);
  } else {
    WriteAll(STDERR_FILENO, line);
  }
}

}  // namespace hosts
