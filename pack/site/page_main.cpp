// Both programs in one module: they share the machine, the toolkit and the host, so one download
// serves both pages, and a visitor who opens the other page has it already. The page names the
// program in the first argument.
#include <string_view>

#include "applygen/web_main.h"
#include "newsview/web_main.h"

int main(int argc, char** argv) {
  std::string_view program = argc > 1 ? argv[1] : "";
  if (program == "applygen") {
    applygen::ApplygenOnPage(argc - 1, argv + 1);
  } else if (program == "newsview") {
    newsview::NewsviewOnPage(argc - 1, argv + 1);
  } else {
    return 2;
  }
  return 0;
}
