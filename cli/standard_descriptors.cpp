#include "cli/standard_descriptors.h"

#include <fcntl.h>

#include <cerrno>

namespace cli {

// An open takes the lowest free number: going up from 0, each open lands on the one missing.
void OpenMissingStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
  }
}

}  // namespace cli
