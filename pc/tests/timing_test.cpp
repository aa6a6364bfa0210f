/*
 * Pins the frame and timer clocks to worked nanosecond values, then checks that each index
 * survives the trip to its boundary and back.
 */
#include "pc/timing.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Timing, FrameClockRunsAtSeventyHertz) {
  EXPECT_EQ(FrameStart(1), 14'268'060);  // 900 * 449 / 28.322 MHz
  // 70.0866 frames a second.
  EXPECT_EQ(FrameAt(1'000'000'000), 70);
  EXPECT_EQ(FrameAt(1'000'000'000LL * 1000), 70'086);
}

TEST(Timing, TimerRunsAtEighteenPointTwoHertz) {
  EXPECT_EQ(TickTime(1), 54'925'401);  // 65536 / 1.193182 MHz
  EXPECT_EQ(TicksBy(1'000'000'000), 18);
  EXPECT_EQ(TicksBy(3'600'000'000'000LL), 65'543);  // an hour: the 16-bit counter has wrapped
}

TEST(Timing, BoundariesAreExactInverses) {
  // 14,161 frames start on a whole nanosecond, 202,050,000,000, so one nanosecond earlier must
  // still give 14,160.
  for (int64_t k : {1LL, 2LL, 63LL, 64LL, 14'161LL, 1'000'003LL, 300'000'000LL}) {
    EXPECT_EQ(FrameAt(FrameStart(k)), k);
    EXPECT_EQ(FrameAt(FrameStart(k) - 1), k - 1);
    EXPECT_EQ(TicksBy(TickTime(k)), k);
    EXPECT_EQ(TicksBy(TickTime(k) - 1), k - 1);
  }
}

}  // namespace
}  // namespace pc
