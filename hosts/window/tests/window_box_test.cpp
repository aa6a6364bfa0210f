/*
 * Checks the window geometry on worked sizes: the centred 4:3 box, the whole scale taken from that
 * box, and the starting size.
 */
#include "hosts/window/window_box.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

TEST(WindowBox, PictureIsShownFourByThreeAndCentred) {
  struct Case {
    int width, height;
    Box box;
    IntegerScale scale;
  };
  // Each axis scales by itself: in 2880x2160, 2880 / 720 gives 4 and 2160 / 400 gives 5.
  const Case cases[] = {
      {720, 540, {0, 0, 720, 540}, {1, 1}},
      {1440, 1080, {0, 0, 1440, 1080}, {2, 2}},
      {2880, 2160, {0, 0, 2880, 2160}, {4, 5}},
      {1000, 540, {140, 0, 720, 540}, {1, 1}},  // bars left and right
      {720, 700, {0, 80, 720, 540}, {1, 1}},    // bars above and below
      {1920, 1080, {240, 0, 1440, 1080}, {2, 2}},
      {360, 270, {0, 0, 360, 270}, {1, 1}},  // smaller than the picture: shrunk, never below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenBox(c.width, c.height), c.box) << c.width << "x" << c.height;
    EXPECT_EQ(WholeScale(c.box), c.scale) << c.width << "x" << c.height;
  }
}

TEST(WindowBox, StartSizeIsAWholeMultipleThatFits) {
  EXPECT_EQ(StartWindowSize(1024, 768), (Box{0, 0, 720, 540}));
  // The tighter axis decides: 1700 / 720 gives 2, but 1000 / 540 gives 1.
  EXPECT_EQ(StartWindowSize(1700, 1000), (Box{0, 0, 720, 540}));
  EXPECT_EQ(StartWindowSize(1728, 1100), (Box{0, 0, 1440, 1080}));
  EXPECT_EQ(StartWindowSize(640, 480), (Box{0, 0, 720, 540})) << "never smaller than one";
}

}  // namespace
}  // namespace hosts
