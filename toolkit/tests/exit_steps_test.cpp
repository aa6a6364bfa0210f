#include "toolkit/exit_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/headless_machine.h"

namespace toolkit {

namespace {

std::string Order;
pc::ExitProcedure BeforeMachineStep = nullptr;

// A step on the machine's chain itself, as a step from outside the toolkit is kept.
void MachineStep() {
  pc::ExitStep() = BeforeMachineStep;
  Order += 'm';
}

TEST(ExitSteps, RunNewestFirstOnceChainingTheStepsBeforeThem) {
  for (int run = 0; run < 2; ++run) {
    Order.clear();
    hosts::HeadlessMachine host;
    pc::ProgramResult result = host.RunSteps([] {
      toolkit::AddExitStep([] { Order += 'a'; });
      BeforeMachineStep = pc::ExitStep();
      pc::ExitStep() = MachineStep;
      toolkit::AddExitStep([] { Order += 'b'; });
      toolkit::AddExitStep([] { Order += 'c'; });
      pc::Exit(3);
    });
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(Order, "cbma") << "run " << run;
  }
}

}  // namespace

}  // namespace toolkit
