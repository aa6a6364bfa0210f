#include "toolkit/exit_steps.h"

#include <vector>

#include "pc/program.h"

namespace kuv {

namespace {

// The machine's chain holds one procedure a link; each step added here keeps the link it
// replaced, to put back before the step runs.
struct Link {
  ExitStep step;
  pc::ExitProcedure previous;
};
std::vector<Link> Links;

void RunNewestStep() {
  Link link = Links.back();
  Links.pop_back();
  pc::ExitStep = link.previous;
  link.step();
}

}  // namespace

void AddExitStep(ExitStep step) {
  Links.push_back({step, pc::ExitStep});
  pc::ExitStep = RunNewestStep;
}

}  // namespace kuv
