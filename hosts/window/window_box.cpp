#include "hosts/window/window_box.h"

#include <algorithm>

#include "hosts/picture/vga_picture.h"

namespace hosts {

namespace {
// 720 dots across are shown 4:3, so the 400 lines are 540 dots of the same width tall.
constexpr int ShownHeight = PictureWidth * 3 / 4;
}  // namespace

Box ScreenBox(int windowWidth, int windowHeight) {
  int width = std::min(windowWidth, windowHeight * 4 / 3);
  int height = std::min(windowHeight, width * 3 / 4);
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

IntegerScale WholeScale(const Box& box) {
  return {std::max(1, box.width / PictureWidth), std::max(1, box.height / PictureHeight)};
}

Box StartWindowSize(int usableWidth, int usableHeight) {
  int n = std::max(1, std::min(usableWidth / PictureWidth, usableHeight / ShownHeight));
  return {0, 0, PictureWidth * n, ShownHeight * n};
}

}  // namespace hosts
