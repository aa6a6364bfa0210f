/*
 * Stacks exit steps on the machine's single exit procedure: each add installs RunNewestStep, and
 * each run pops one link and reinstates the procedure it replaced, which leads on to the older
 * steps.
 */
#include "toolkit/exit_steps.h"

#include <vector>

#include "pc/program.h"
#include "toolkit/library_memory.h"

namespace toolkit {

namespace {

void RunNewestStep() {
  std::vector<LibraryMemory::ExitLink>& links = Library().exitLinks;
  LibraryMemory::ExitLink link = links.back();
  links.pop_back();
  pc::ExitStep() = link.previous;
  link.step();
}

}  // namespace

void AddExitStep(ExitStep step) {
  Library().exitLinks.push_back({step, pc::ExitStep()});
  pc::ExitStep() = RunNewestStep;
}

}  // namespace toolkit
