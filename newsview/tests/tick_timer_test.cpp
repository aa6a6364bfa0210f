/*
 * Checks the tick count against the emulated clock: when waits end, what happens to the BIOS
 * handler and the exit steps, and how the count wraps. Each test hooks the timer anew inside its
 * own machine.
 */
#include "newsview/tick_timer.h"

#include <gtest/gtest.h>

#include "hosts/headless/headless_machine.h"

namespace newsview {

namespace {

using pc::TicksBy;
using pc::TickTime;

int EarlierStepRuns = 0;
void EarlierStep() { ++EarlierStepRuns; }

TEST(TickTimer, WaitsEndAtTimerInterruptsCountedFromTheReset) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InstallTickTimer();
    pc::WaitUntil(pc::Milliseconds(30));  // somewhere inside the first tick
    int64_t tick = TicksBy(pc::Now());

    WaitTicks(0);
    EXPECT_EQ(pc::Now(), pc::Milliseconds(30));

    ResetTicks();
    WaitTicks(1);
    // The wait ends at the next interrupt, not a full tick length after the reset.
    EXPECT_EQ(pc::Now(), TickTime(tick + 1));

    pc::WaitUntil(pc::Now() + pc::Milliseconds(20));
    ResetTicks();
    WaitTicks(20);  // between 19 and 20 tick lengths
    EXPECT_EQ(pc::Now(), TickTime(tick + 21));

    ResetTicks();
    pc::WaitUntil(pc::Now() + pc::Milliseconds(500));  // work longer than the wait
    pc::Nanoseconds afterWork = pc::Now();
    WaitTicks(5);
    EXPECT_EQ(pc::Now(), afterWork);
    // At about 55 ms a tick, 500 ms of work holds 9 interrupts, already past the 5 asked for, so
    // the wait returned at once.
    EXPECT_EQ(TickCount.load(), 9);
  });
}

TEST(TickTimer, ChainsTheBiosHandlerAndPutsEverythingBackAtExit) {
  hosts::HeadlessMachine host;
  EarlierStepRuns = 0;
  pc::ProgramResult result = host.RunSteps([] {
    // Set before the timer is hooked, to show that hooking keeps an exit step already there.
    pc::ExitStep() = EarlierStep;
    InstallTickTimer();
    EXPECT_NE(pc::GetTimerVector(), pc::BiosTimerHandler);
    uint32_t bios = pc::BiosTickCount();
    ResetTicks();
    WaitTicks(10);
    EXPECT_EQ(pc::BiosTickCount(), bios + 10);  // the time of day goes on
    pc::Exit(3);
  });
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler);
  EXPECT_EQ(EarlierStepRuns, 1);
}

TEST(TickTimer, CountWrapsAsASixteenBitWord) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InstallTickTimer();
    TickCount.store(65535);
    pc::WaitForTimerInterrupt();
    EXPECT_EQ(TickCount.load(), 0);
  });
}

}  // namespace

}  // namespace newsview
