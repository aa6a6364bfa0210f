/*
 * Asks the system whether a number names an open socket or terminal.
 */
#include "hosts/door/caller_connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace hosts {

bool IsConnection(long descriptor) {
  // Past INT_MAX, the cast below could yield some other descriptor.
  if (descriptor < 0 || descriptor > INT_MAX) return false;
  int open = static_cast<int>(descriptor);
  struct stat status {};
  if (fcntl(open, F_GETFD) < 0 || fstat(open, &status) != 0) return false;
  return S_ISSOCK(status.st_mode) || isatty(open);
}

}  // namespace hosts
