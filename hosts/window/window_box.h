// Where the 720x400 picture goes in a window: shown as the 4:3 screen of a VGA monitor.
#pragma once

namespace hosts {

struct Box {
  int x, y, width, height;
  bool operator==(const Box&) const = default;
};

// The largest 4:3 box centred in a window of that size.
Box ScreenBox(int windowWidth, int windowHeight);

// The whole multiples of the picture the box holds on each axis, at least 1: the picture is
// enlarged by these first, dot for dot, and only the remainder is smoothed.
struct IntegerScale {
  int x, y;
  bool operator==(const IntegerScale&) const = default;
};
IntegerScale WholeScale(const Box& box);

// The window size at start: the largest whole multiple of the 720x540 screen that fits the
// display's usable area, at least 720x540.
Box StartWindowSize(int usableWidth, int usableHeight);

}  // namespace hosts
