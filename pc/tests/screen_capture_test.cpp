/*
 * Checks how the text screen, cursor and DAC are captured for a given frame, and when the picture
 * will next change without the program doing anything. CaptureScreen takes a whole screen at once,
 * while a ScreenCapture object is kept between calls and its Take also reports what differs from
 * the capture before. The whole capture serves as the measure for the kept one.
 */
#include "pc/screen_capture.h"

#include <gtest/gtest.h>

#include <functional>

#include "hosts/headless/headless_machine.h"
#include "testing/screen_edits.h"

namespace pc {

using hosts::HeadlessMachine;

namespace {

using testing::PutCell;
using testing::SetDacEntry;

TEST(ScreenCapture, BlinksOnlyWhereTheOtherPhaseShowsAnotherColour) {
  struct Case {
    const char* what;
    std::function<void()> steps;
    bool blinks;
  };
  // A blink bit alone is not enough: 0x91 has foreground and background both 1, so its two phases
  // look the same.
  const Case cases[] = {
      {"no blink bit", [] { PutCell(3, 2, 'A', 0x1E); }, false},
      {"blink bit", [] { PutCell(3, 2, 'A', 0x9E); }, true},
      {"foreground already the background", [] { PutCell(3, 2, 'A', 0x91); }, false},
      {"the DAC shows both entries alike",
       [] {
         PutCell(3, 2, 'A', 0x9E);
         SetDacEntry(62, 0, 0, 42);  // colour 14 as blue, the background
       },
       false},
      {"a graphics mode has no blink",
       [] {
         SetVideoMode(4);
         PutCell(3, 2, 'A', 0x83);
       },
       false},
  };
  for (const Case& c : cases) {
    HeadlessMachine host;
    host.RunSteps([&] {
      // A visible cursor changes the picture every 8 frames, which would hide the cells' own
      // 16-frame blink in NextChange.
      SetCursorShape(HiddenCursor);
      c.steps();
      // Frames 0 and 16 begin the two blink phases, so the answer must be the same whichever phase
      // is showing.
      for (int64_t frame : {0, 16}) {
        ShownScreen screen = CaptureScreen(frame);
        EXPECT_EQ(screen.blinks, c.blinks) << c.what << ", frame " << frame;
        EXPECT_EQ(screen.NextChange(), c.blinks ? frame + 16 : NoFrame) << c.what;
        EXPECT_EQ(ScreenCapture().NextChange(frame), screen.NextChange())
            << c.what << ", uncaptured";
      }
    });
  }
}

// Cells change phase every 16 frames and the cursor every 8, so the four frames cover each
// combination: both shown at 0, only the cell at 8, only the cursor at 16 and neither at 24.
TEST(ScreenCapture, CellsAndCursorAsTheFrameShowsThem) {
  HeadlessMachine host;
  host.RunSteps([] {
    PutCell(5, 3, 'x', 0x9E);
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
      EXPECT_EQ(ScreenCapture().NextChange(frame), frame + 8) << "uncaptured";
      // When the display blinks the cursor itself, only the cell's phase counts: frames 16 and 24
      // both give 32.
      EXPECT_EQ(screen.NextChange(CursorBlinker::Display), frame / 16 * 16 + 16)
          << "only the cell blinks";
    }
    PutCell(5, 3, 'x', 0x1E);
    EXPECT_EQ(CaptureScreen(0).NextChange(CursorBlinker::Display), NoFrame)
        << "a display that blinks its own cursor shows a steady screen";
    SetCursorShape(HiddenCursor);
    ShownScreen hidden = CaptureScreen(0);
    EXPECT_FALSE(hidden.cursorOn);
    EXPECT_FALSE(hidden.cursorShown);
    EXPECT_EQ(ScreenCapture().NextChange(0), NoFrame)
        << "a hidden cursor and no blink bit change nothing";
    EXPECT_EQ(hidden.cursorShape, HiddenCursor) << "the shape is kept for a host that sets its own";
  });
}

TEST(ScreenCapture, AKeptCaptureShowsWhatAWholeOneDoesAndSaysWhereItChanged) {
  for (const testing::ScreenEdit& edit : testing::ScreenEdits()) {
    SCOPED_TRACE(edit.what);
    HeadlessMachine host;
    host.RunSteps([&] {
      testing::BusyScreen();
      ScreenCapture capture;
      ScreenChanges first;
      // This must be a copy: a reference into the kept capture could end up comparing the new
      // screen with itself.
      ShownScreen before = capture.Take(0, first);
      EXPECT_TRUE(first.all) << "the first capture is whole";
      edit.steps();
      ScreenChanges changes;
      const ShownScreen& after = capture.Take(edit.frame, changes);
      ShownScreen whole = CaptureScreen(edit.frame);
      EXPECT_TRUE(after == whole);
      EXPECT_EQ(after.blinks, whole.blinks);
      EXPECT_EQ(after.cursorOn, whole.cursorOn);
      EXPECT_EQ(after.cursorShape, whole.cursorShape);
      EXPECT_EQ(after.frame, edit.frame);
      EXPECT_EQ(changes.Any(), edit.changes);
      // With everything marked as changed there are no finer marks to check. The return leaves
      // only this edit's steps, and the loop goes on with the next.
      if (changes.all) return;
      for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < after.columns; ++column) {
          int i = row * after.columns + column;
          // Both ends of the span belong to it. The check goes one way: a marked cell may be
          // unchanged, but a changed cell must be marked, or a host that redraws only the spans
          // would keep showing the old one.
          bool inSpan = column >= changes.rows[row].first && column <= changes.rows[row].last;
          EXPECT_TRUE(inSpan || after.cells[i] == before.cells[i])
              << "column " << column << " row " << row;
        }
      }
      for (int entry = 0; entry < 256; ++entry) {
        EXPECT_TRUE(changes.entries[entry] || after.Colour(static_cast<uint8_t>(entry)) ==
                                                  before.Colour(static_cast<uint8_t>(entry)))
            << "entry " << entry;
      }
      bool cursorSame =
          after.cursorShown == before.cursorShown && after.cursorColumn == before.cursorColumn &&
          after.cursorRow == before.cursorRow && after.cursorShape == before.cursorShape;
      // The same one-way rule holds for the cursor, whether it was shown, moved or reshaped.
      EXPECT_TRUE(changes.cursor || cursorSame);
      ScreenChanges again;
      // Nothing was edited and the frame is the same, so a second Take must find no difference.
      capture.Take(edit.frame, again);
      EXPECT_FALSE(again.Any()) << "the changes are told once";
    });
  }
}

}  // namespace
}  // namespace pc
