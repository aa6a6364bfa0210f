#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include "testing/headless_machine.h"

namespace {

int FirstCount = 0;
int SecondCount = 0;

TEST(Timer, HooksFollowTheBiosHandlerAndComeOffAtExit) {
  pc::HeadlessMachine host;
  FirstCount = SecondCount = 0;
  host.RunSteps([] {
    kuv::HookTimer([] { ++FirstCount; });
    uint32_t bios = pc::BiosTickCount();
    for (int i = 0; i < 3; ++i) kuv::WaitForTimerInterrupt();
    kuv::HookTimer([] { ++SecondCount; });
    for (int i = 0; i < 2; ++i) kuv::WaitForTimerInterrupt();
    EXPECT_EQ(pc::BiosTickCount(), bios + 5);
    EXPECT_EQ(FirstCount, 5);
    EXPECT_EQ(SecondCount, 2);
  });
  EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler);
}

}  // namespace
