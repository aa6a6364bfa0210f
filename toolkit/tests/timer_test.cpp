/*
 * Hooks the timer on a headless machine and checks what runs at a tick and when a sleep wakes. The
 * hooks last as long as one RunSteps call: its exit steps take them off, so the checks after it
 * see the BIOS's handler again.
 */
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "hosts/headless/headless_machine.h"

namespace toolkit {

namespace {

// Handlers are plain function pointers, so the lambdas can't capture and count in globals instead,
// which the test sets to 0 first.
int FirstCount = 0;
int SecondCount = 0;

TEST(Timer, HooksFollowTheBiosHandlerAndComeOffAtExit) {
  hosts::HeadlessMachine host;
  FirstCount = SecondCount = 0;
  host.RunSteps([] {
    toolkit::HookTimer([] { ++FirstCount; });
    uint32_t bios = pc::BiosTickCount();
    for (int i = 0; i < 3; ++i) toolkit::WaitForTimerInterrupt();
    toolkit::HookTimer([] { ++SecondCount; });
    for (int i = 0; i < 2; ++i) toolkit::WaitForTimerInterrupt();
    EXPECT_EQ(pc::BiosTickCount(), bios + 5);
    EXPECT_EQ(FirstCount, 5);
    EXPECT_EQ(SecondCount, 2);
  });
  EXPECT_EQ(pc::GetTimerVector(), pc::BiosTimerHandler);
}

int Counted = 0;

// A sleep of a second with hooks of each kind: the ticks are counted alike, and the sleep wakes
// for each of them only where a hook may draw.
TEST(Timer, ASleepWakesForTicksOnlyWhereAHookMayDraw) {
  struct Case {
    const char* what;
    std::vector<toolkit::HookWork> hooks;
    bool wakesEachTick;
  };
  using enum toolkit::HookWork;
  const Case cases[] = {
      {"a hook that counts", {Counts}, false},
      {"two that count", {Counts, Counts}, false},
      {"a hook that may draw", {MayDraw}, true},
      {"one of each", {Counts, MayDraw}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hosts::HeadlessMachine host;
    int wakes = 0;
    host.onAdvance = [&wakes](pc::Nanoseconds, pc::Nanoseconds) { ++wakes; };
    Counted = 0;
    int64_t ticks = 0;
    host.RunSteps([&] {
      for (toolkit::HookWork work : c.hooks) toolkit::HookTimer([] { ++Counted; }, work);
      int64_t before = pc::TicksBy(pc::Now());
      // Drops any advances made while hooking, so that the sleep's own are counted.
      wakes = 0;
      pc::WaitUntil(pc::Now() + pc::Milliseconds(1000));
      ticks = pc::TicksBy(pc::Now()) - before;
    });
    EXPECT_EQ(ticks, 18);
    EXPECT_EQ(Counted, 18 * static_cast<int>(c.hooks.size())) << "every tick ran every hook";
    // 18 ticks fall within the second and the deadline adds one wake: 18 + 1 = 19, or just the 1
    // where ticks are slept through.
    EXPECT_EQ(wakes, c.wakesEachTick ? 19 : 1);
    EXPECT_EQ(pc::GetTimerWork(), pc::TickWork::Counts) << "the BIOS's handler is back";
  }
}

}  // namespace

}  // namespace toolkit
