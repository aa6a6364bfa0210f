// What the stream hosts send for what changed on the machine's screen: the capture's changes,
// framed, given their palette entries and encoded, show on the terminal exactly what a whole
// repaint of the screen shows.
#include <gtest/gtest.h>

#include <string>

#include "hosts/stream/frame_encoder.h"
#include "hosts/stream/palette_sequences.h"
#include "hosts/stream/screen_frame.h"
#include "pc/cp437.h"
#include "pc/screen_capture.h"
#include "hosts/headless/headless_machine.h"
#include "testing/screen_edits.h"
#include "testing/virtual_terminal.h"

namespace hosts {

using pc::CaptureScreen;
using pc::Cp437Glyph;
using pc::RowSpans;
using pc::ScreenCapture;
using pc::ScreenChanges;
using pc::ShownScreen;

namespace {

using testing::VirtualTerminal;

// A terminal as a stream host draws on it, from frame to frame.
struct Terminal {
  ColourDepth depth;
  PaletteControl palette;
  bool keepsDrawnColours;
};

// One host's way from the capture to the terminal: the frame, the palette, the encoder.
class FramePath {
 public:
  explicit FramePath(const Terminal& terminal)
      : framer_(terminal.palette != PaletteControl::None),
        palette_(terminal.palette, terminal.keepsDrawnColours),
        encoder_(FrameForm{terminal.depth, true}) {
    if (terminal.keepsDrawnColours) vt.KeepDrawnColours();
    // As the hosts hide it when they take the terminal over.
    vt.Feed("\x1b[?25l");
  }

  // Sends what changed; returns the bytes.
  std::string Show(const ShownScreen& screen, const ScreenChanges& changes) {
    RowSpans changed = framer_.Update(screen, changes, frame_);
    std::string bytes;
    uint16_t entries = palette_.Update(screen, frame_, changed, changes.entries, bytes);
    if (palette_.DrawnCellsKeepColour()) encoder_.ForgetEntries(entries);
    encoder_.Encode(frame_, changed, bytes);
    vt.Feed(bytes);
    return bytes;
  }

  VirtualTerminal vt;

 private:
  TerminalFramer framer_;
  TerminalFrame frame_;
  PaletteSender palette_;
  FrameEncoder encoder_;
};

void ExpectSame(const VirtualTerminal& shown, const VirtualTerminal& whole) {
  for (int row = 0; row < TerminalRows; ++row) {
    for (int column = 0; column < TerminalColumns; ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
      char32_t glyph = whole.Glyph(column, row);
      ASSERT_EQ(shown.Glyph(column, row), glyph);
      if (glyph != U' ' && glyph != Cp437Glyph(255)) {
        ASSERT_EQ(shown.ShownForeground(column, row), whole.ShownForeground(column, row));
      }
      if (glyph != Cp437Glyph(0xDB)) {
        ASSERT_EQ(shown.ShownBackground(column, row), whole.ShownBackground(column, row));
      }
    }
  }
  EXPECT_EQ(shown.CursorVisible(), whole.CursorVisible());
  if (whole.CursorVisible()) {
    EXPECT_EQ(shown.CursorColumn(), whole.CursorColumn());
    EXPECT_EQ(shown.CursorRow(), whole.CursorRow());
  }
}

TEST(ScreenChanges, EachEditShowsOnTheTerminalAsAWholeRepaintDoes) {
  const Terminal terminals[] = {
      {ColourDepth::TrueColour, PaletteControl::None, false},
      {ColourDepth::Indexed256, PaletteControl::None, false},
      {ColourDepth::Ansi16, PaletteControl::Osc4, false},
      {ColourDepth::Ansi16, PaletteControl::Osc4, true},
  };
  for (const Terminal& terminal : terminals) {
    for (const testing::ScreenEdit& edit : testing::ScreenEdits()) {
      SCOPED_TRACE(testing::Message()
                   << "depth " << static_cast<int>(terminal.depth) << ", palette "
                   << static_cast<int>(terminal.palette)
                   << (terminal.keepsDrawnColours ? ", xterm" : "") << ", " << edit.what);
      HeadlessMachine host;
      host.RunSteps([&] {
        testing::BusyScreen();
        ScreenCapture capture;
        FramePath path(terminal);
        ScreenChanges first;
        path.Show(capture.Take(0, first), first);
        edit.steps();
        ScreenChanges changes;
        const ShownScreen& screen = capture.Take(edit.frame, changes);
        std::string bytes = path.Show(screen, changes);
        if (!edit.changes) {
          EXPECT_EQ(bytes, "") << "a frame where nothing changed sends nothing";
        }
        FramePath whole(terminal);
        ScreenChanges everything;
        everything.all = true;
        whole.Show(CaptureScreen(edit.frame), everything);
        ExpectSame(path.vt, whole.vt);
      });
    }
  }
}

}  // namespace
}  // namespace hosts
