#include <unistd.h>

#include <string>
#include <vector>

#include "command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string message;
  int status = CarryOut(words, message);
  if (!message.empty() && write(STDOUT_FILENO, message.data(), message.size()) < 0) return 1;
  return status;
}
