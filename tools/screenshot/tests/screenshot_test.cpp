#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "toolkit/console.h"
#include "tools/screenshot/png_file.h"
#include "tools/screenshot/screen_sources.h"

namespace tools::screenshot {

using toolkit::GetKey;
using toolkit::MoveTo;
using toolkit::Pause;
using toolkit::WriteChar;

namespace {

const std::string Data = KUV_SCREENSHOT_DATA;

::testing::AssertionResult SamePictures(const hosts::Picture& actual,
                                        const hosts::Picture& expected) {
  for (int y = 0; y < hosts::PictureHeight; ++y) {
    for (int x = 0; x < hosts::PictureWidth; ++x) {
      if (actual.At(x, y) != expected.At(x, y)) {
        return ::testing::AssertionFailure()
               << "first difference at (" << x << ", " << y << "): " << std::hex << actual.At(x, y)
               << " instead of " << expected.At(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The golden picture was made by this tool, looked at, and checked in: box lines that join in
// their ninth dot, shades and blocks, a blinking word in its visible phase.
TEST(Screenshot, ArtSourceMatchesTheGoldenPicture) {
  std::string out = testing::TempDir() + "small_art.png";
  std::string command = std::string(KUV_SCREENSHOT_TOOL) + " art " + Data + "/small.ans " + out;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  hosts::Picture actual;
  hosts::Picture golden;
  std::string error;
  ASSERT_TRUE(ReadPng(out, actual, error)) << error;
  ASSERT_TRUE(ReadPng(Data + "/small.png", golden, error)) << error;
  EXPECT_TRUE(SamePictures(actual, golden));
  std::filesystem::remove(out);
}

TEST(Screenshot, ToolRefusesWhatItCannotDo) {
  for (std::string arguments :
       {std::string("art /no/such.ans /tmp/x.png"), std::string("run nosuchprogram 0 /tmp/x.png"),
        std::string("run applygen soon /tmp/x.png"),
        std::string("run applygen 0 /tmp/x.png --key NoSuchKey"),
        std::string("art ") + Data + "/small.ans /no/such/dir/x.png"}) {
    std::string command = std::string(KUV_SCREENSHOT_TOOL) + " " + arguments + " 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0) << arguments;
  }
}

void WriteKeyAfterPause() {
  WriteChar('A');
  Pause(100);
  MoveTo(1, 1);
  WriteChar(static_cast<uint8_t>(GetKey()));
}

TEST(Screenshot, RunIsTakenAtTheChosenMoment) {
  struct Case {
    int ms;
    uint8_t shown;
  };
  // The key arrives at 300 ms, after the pause; the program has ended by 1000 ms.
  for (Case c : {Case{0, 'A'}, Case{99, 'A'}, Case{299, 'A'}, Case{300, 'k'}, Case{1000, 'k'}}) {
    pc::ShownScreen screen =
        ScreenOfRun(WriteKeyAfterPause, pc::Milliseconds(c.ms), {{pc::Milliseconds(300), 0x256B}});
    EXPECT_EQ(screen.cells[0].character, c.shown) << c.ms << " ms";
  }
  // Without the key, the program waits for ever with its screen as it is.
  EXPECT_EQ(ScreenOfRun(WriteKeyAfterPause, pc::Milliseconds(5000), {}).cells[0].character, 'A');
}

TEST(Screenshot, PngRoundTripKeepsEveryDot) {
  hosts::Picture picture;
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  }
  std::string path = testing::TempDir() + "round_trip.png";
  std::string error;
  ASSERT_TRUE(WritePng(path, picture, error)) << error;
  hosts::Picture back;
  ASSERT_TRUE(ReadPng(path, back, error)) << error;
  EXPECT_TRUE(SamePictures(back, picture));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tools::screenshot
