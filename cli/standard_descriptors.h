// Descriptors 0, 1 and 2 as every program expects them.
#pragma once

namespace cli {

// Opens /dev/null onto each of standard input, output and error that the program was started
// without. Called first in main, before anything else opens a descriptor: a pipe or a file opened
// later would otherwise take the number and be read or written as if it were one of them.
void OpenMissingStandardDescriptors();

}  // namespace cli
