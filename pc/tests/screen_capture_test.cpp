#include "pc/screen_capture.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/headless_machine.h"

namespace pc {
namespace {

void Put(int column, int row, uint8_t character, uint8_t attribute) {
  uint8_t* cell = CellAt(column, row);
  cell[0] = character;
  cell[1] = attribute;
}

void SetDacEntry(uint8_t entry, uint8_t r, uint8_t g, uint8_t b) {
  PortOut(DacWriteIndexPort, entry);
  for (uint8_t component : {r, g, b}) PortOut(DacDataPort, component);
}

TEST(ScreenCapture, BlinksOnlyWhereTheOtherPhaseShowsAnotherColour) {
  struct Case {
    const char* what;
    std::function<void()> steps;
    bool blinks;
  };
  const Case cases[] = {
      {"no blink bit", [] { Put(3, 2, 'A', 0x1E); }, false},
      {"blink bit", [] { Put(3, 2, 'A', 0x9E); }, true},
      {"foreground already the background", [] { Put(3, 2, 'A', 0x91); }, false},
      {"the DAC shows both entries alike",
       [] {
         Put(3, 2, 'A', 0x9E);
         SetDacEntry(62, 0, 0, 42);  // colour 14 as blue, the background
       },
       false},
      {"a graphics mode has no blink",
       [] {
         SetVideoMode(4);
         Put(3, 2, 'A', 0x83);
       },
       false},
  };
  for (const Case& c : cases) {
    HeadlessMachine host;
    host.RunSteps([&] {
      SetCursorShape(HiddenCursor);
      c.steps();
      for (int64_t frame : {0, 16}) {
        ShownScreen screen = CaptureScreen(frame);
        EXPECT_EQ(screen.blinks, c.blinks) << c.what << ", frame " << frame;
        EXPECT_EQ(screen.NextChange(), c.blinks ? frame + 16 : NoFrame) << c.what;
        EXPECT_EQ(NextScreenChange(frame), screen.NextChange()) << c.what << ", uncaptured";
      }
    });
  }
}

TEST(ScreenCapture, CellsAndCursorAsTheFrameShowsThem) {
  HeadlessMachine host;
  host.RunSteps([] {
    Put(5, 3, 'x', 0x9E);
    SetCursorPosition(5, 3);
    SetCursorShape(0x0007);
    for (int64_t frame : {0, 8, 16, 24}) {
      SCOPED_TRACE(frame);
      ShownScreen screen = CaptureScreen(frame);
      const ShownCell& cell = screen.cells[3 * 80 + 5];
      EXPECT_EQ(cell.character, 'x');
      EXPECT_EQ(cell.background, 1);
      EXPECT_EQ(cell.foreground, frame < 16 ? 62 : 1) << "yellow blinks to the blue background";
      EXPECT_EQ(screen.Colour(cell.foreground), frame < 16 ? 0xFFFF55u : 0x0000AAu);
      EXPECT_TRUE(screen.cursorOn);
      EXPECT_EQ(screen.cursorShown, frame % 16 < 8);
      EXPECT_EQ(screen.cursorColour, 62) << "the cursor keeps the foreground while it blinks";
      EXPECT_EQ(screen.cursorLines.first, 0);
      EXPECT_EQ(screen.cursorLines.last, 14);
      EXPECT_EQ(screen.NextChange(), frame + 8);
      EXPECT_EQ(NextScreenChange(frame), frame + 8) << "uncaptured";
      EXPECT_EQ(screen.NextChange(CursorBlinker::Display), frame / 16 * 16 + 16)
          << "only the cell blinks";
    }
    Put(5, 3, 'x', 0x1E);
    EXPECT_EQ(CaptureScreen(0).NextChange(CursorBlinker::Display), NoFrame)
        << "a display that blinks its own cursor shows a steady screen";
    SetCursorShape(HiddenCursor);
    ShownScreen hidden = CaptureScreen(0);
    EXPECT_FALSE(hidden.cursorOn);
    EXPECT_FALSE(hidden.cursorShown);
    EXPECT_EQ(NextScreenChange(0), NoFrame) << "a hidden cursor and no blink bit change nothing";
    EXPECT_EQ(hidden.cursorShape, HiddenCursor) << "the shape is kept for a host that sets its own";
  });
}

}  // namespace
}  // namespace pc
