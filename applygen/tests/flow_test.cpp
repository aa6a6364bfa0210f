#include "applygen/flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "applygen/application_notice.h"
#include "applygen/images.h"
#include "toolkit/fader.h"
#include "pc/key_words.h"
#include "applygen/tests/screen_test_support.h"

namespace applygen {

using toolkit::PackedScreen;
using toolkit::Palette;
using toolkit::UnpackScreen;

namespace {

using screen_test::AttrAt;
using screen_test::Cells;
using screen_test::LiveScreen;
using screen_test::TextAt;

constexpr size_t FadeSteps = 64;

Palette PowerOnPalette() {
  Palette palette;
  pc::DefaultDac(palette.data());
  return palette;
}

template <typename Recorded>
Palette DacOf(const Recorded& record) {
  Palette palette;
  std::copy(record.dac.begin(), record.dac.end(), palette.begin());
  return palette;
}

Cells ScreenOf(const hosts::RecordedFrame& frame) { return frame.screen; }

bool AllBlank(const Cells& cells) {
  for (size_t i = 0; i < cells.size(); i += 2)
    if (cells[i] != ' ') return false;
  return true;
}

// The image as a cleared screen in the given attribute shows it.
Cells ImageOnClearScreen(const PackedScreen& image, uint8_t attribute) {
  Cells cells;
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = attribute;
  }
  UnpackScreen(image.bytes, cells.data(), image.length);
  return cells;
}

class Flow : public screen_test::InTempDir {};

TEST_F(Flow, EscSkipsTheQuestionsAndEndsOnTheEndImage) {
  // What an earlier run in this process left to tell.
  Application.created = true;
  host.TypeAhead({pc::EscKey});
  std::vector<uint16_t> shapes;
  host.onAdvance = [&](pc::Nanoseconds, pc::Nanoseconds) { shapes.push_back(pc::CursorShape()); };
  pc::ProgramResult result = host.Run(ApplygenProgram);

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.runTimeError, "");
  EXPECT_FALSE(result.brokeOff);
  EXPECT_TRUE(folder_.Empty()) << "no application file, no rename";
  EXPECT_EQ(ApplicationNotice("/apps"), "") << "nothing to tell after Esc";
  EXPECT_EQ(LastKey, pc::EscKey);
  EXPECT_EQ(SelectedRole, 1);

  // The cursor stays hidden all along and gets its shape back at the end, on (1, 25).
  ASSERT_FALSE(shapes.empty());
  EXPECT_TRUE(std::all_of(shapes.begin(), shapes.end(), [](uint16_t s) { return s == 0x2000; }));
  EXPECT_EQ(pc::CursorShape(), pc::UnderlineCursor);
  EXPECT_EQ(pc::CursorColumn(), 0);
  EXPECT_EQ(pc::CursorRow(), 24);
  // The credit leaves the foreground dark grey on black, the attribute of the last clear.
  EXPECT_EQ(LiveScreen(), ImageOnClearScreen(EndImage, 0x08));

  // Six fades of 64 frames each: out to black, in on the title, out, in on the blank credit
  // screen, out, in on the end image.
  const auto& frames = host.retraceFrames;
  const auto& writes = host.paletteWrites;
  ASSERT_EQ(frames.size(), 6 * FadeSteps);
  ASSERT_EQ(writes.size(), 6 * FadeSteps);
  const Palette black{};
  const Palette start = PowerOnPalette();
  struct Fade {
    const char* what;
    bool in;
  };
  const Fade fades[6] = {{"first fade-out", false}, {"title in", true},    {"title out", false},
                         {"blank in", true},        {"credit out", false}, {"end in", true}};
  for (size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE(fades[f].what);
    const hosts::RecordedFrame& first = frames[f * FadeSteps];
    EXPECT_EQ(DacOf(writes[f * FadeSteps + FadeSteps - 1]), fades[f].in ? start : black);
    // A fade-out first shows the colours unchanged; a fade-in starts from no component above 1.
    if (fades[f].in) {
      Palette firstDac = DacOf(writes[f * FadeSteps]);
      EXPECT_LE(*std::max_element(firstDac.begin(), firstDac.end()), 1);
    } else {
      EXPECT_EQ(DacOf(writes[f * FadeSteps]), start);
    }
    // One step a frame, the screen unchanged during the fade.
    for (size_t k = 1; k < FadeSteps; ++k) {
      EXPECT_EQ(pc::FrameAt(frames[f * FadeSteps + k].at),
                pc::FrameAt(frames[f * FadeSteps + k - 1].at) + 1);
      EXPECT_EQ(frames[f * FadeSteps + k].screen, first.screen);
    }
  }
  EXPECT_TRUE(AllBlank(ScreenOf(frames[0])));
  Cells title = ScreenOf(frames[FadeSteps]);
  EXPECT_EQ(TextAt(title, 20, 37, 46), "APPLY AS A");
  EXPECT_EQ(TextAt(title, 22, 2, 17), "KuV ANSI  ARTIST");
  EXPECT_EQ(AttrAt(title, 2, 22), 0x14) << "caption 1 highlighted on blue from the start";
  EXPECT_EQ(ScreenOf(frames[2 * FadeSteps]), title);
  EXPECT_TRUE(AllBlank(ScreenOf(frames[3 * FadeSteps])));
  EXPECT_EQ(TextAt(ScreenOf(frames[4 * FadeSteps]), 1, 25, 49), "Coded by: Crimson Lantern");
  EXPECT_EQ(ScreenOf(frames[5 * FadeSteps]), LiveScreen());

  // The credit plays between the fade-in of the blank screen and the fade-out after it.
  pc::Nanoseconds creditStart = frames[4 * FadeSteps - 1].at + pc::Milliseconds(10);
  EXPECT_EQ(frames[4 * FadeSteps].at,
            pc::FrameStart(pc::FrameAt(creditStart + pc::Milliseconds(3820)) + 1));
}

TEST_F(Flow, EnterShowsTheQuestionScreenWithTheCursorBack) {
  // The questionnaire then waits for answers that never come.
  host.TypeAhead({pc::RightKey, pc::EnterKey});
  EXPECT_THROW(host.Run(ApplygenProgram), hosts::KeyStarvation);
  EXPECT_EQ(SelectedRole, 2);
  ASSERT_GE(host.retraceFrames.size(), 4 * FadeSteps);
  const hosts::RecordedFrame& shown = host.retraceFrames[3 * FadeSteps];
  Cells question = ImageOnClearScreen(QuestionImage, 0x0F);
  EXPECT_EQ(TextAt(shown.screen, 2, 1, 80), TextAt(question, 2, 1, 80));
  EXPECT_EQ(shown.screen, question);
  ASSERT_GE(host.paletteWrites.size(), 4 * FadeSteps);
  EXPECT_EQ(DacOf(host.paletteWrites[4 * FadeSteps - 1]), PowerOnPalette());
  EXPECT_EQ(pc::CursorShape(), pc::UnderlineCursor);
}

TEST_F(Flow, AFailedFileOperationEndsTheRunWithItsErrorNotWithSuccess) {
  // A folder in the way of the application file: creating it must fail.
  std::filesystem::create_directory(folder_.Path() / "ANSIAPP.KUV");
  host.TypeAhead({pc::EnterKey});
  pc::ProgramResult result = host.Run(ApplygenProgram);
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.runTimeError, "");
  EXPECT_NE(TextAt(LiveScreen(), 1, 25, 49), "Coded by: Crimson Lantern") << "no credit";
}

}  // namespace

}  // namespace applygen
