/*
 * Runs fades on a headless machine and checks the palettes it recorded, together with the time
 * each was written. The expected palettes come from the default DAC through Minimum and Lowered,
 * so a whole fade can be checked by step number. InitFader runs before StartPalette is used, since
 * it fixes the colours a fade-in returns to.
 */
#include "toolkit/fader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/headless/headless_machine.h"
#include "toolkit/console.h"

namespace toolkit {

namespace {

Palette DefaultPalette() {
  Palette p;
  pc::DefaultDac(p.data());
  return p;
}

// The palette after k steps of a fade-in: a target of 40 shows 5 at step 5 and stays at 40 from
// step 40 on.
Palette Minimum(const Palette& target, int k) {
  Palette p;
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(std::min<int>(target[i], k));
  return p;
}

// Stops at 0, so a component of 10 lowered 12 times gives 0 rather than wrapping round in the
// byte.
Palette Lowered(const Palette& from, int times) {
  Palette p;
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(std::max(0, from[i] - times));
  return p;
}

Palette AsPalette(const std::array<uint8_t, pc::DacBytes>& dac) {
  Palette p;
  std::copy(dac.begin(), dac.end(), p.begin());
  return p;
}

TEST(Fader, FadeOutWritesTheColoursThenLowersThemOncePerFrame) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InitFader();
    FadeOut(0);
  });
  const Palette start = DefaultPalette();
  // The first write shows the colours unchanged, and 63 lowerings then bring even a full component
  // of 63 to 0.
  ASSERT_EQ(host.paletteWrites.size(), 64u);
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(AsPalette(host.paletteWrites[k].dac), Lowered(start, k)) << "step " << k + 1;
    EXPECT_EQ(host.paletteWrites[k].at, pc::FrameStart(k + 1)) << "step " << k + 1;
  }
  EXPECT_EQ(AsPalette(host.paletteWrites[63].dac), Palette{});
}

TEST(Fader, FadeInRaisesBeforeItWritesAndEndsOnTheTarget) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InitFader();
    FadeOut(0);
    FadeIn(StartPalette(), 10);
  });
  const Palette start = DefaultPalette();
  ASSERT_EQ(host.paletteWrites.size(), 128u);
  for (int k = 1; k <= 64; ++k) {
    // Writes 0 to 63 belong to the fade-out, so step 1 of the fade-in is write 64.
    const hosts::PaletteWrite& w = host.paletteWrites[63 + k];
    EXPECT_EQ(AsPalette(w.dac), Minimum(start, k)) << "step " << k;
    EXPECT_EQ(w.at, pc::FrameStart(64 + k)) << "a 10 ms pause still gives one step a frame";
  }
  EXPECT_EQ(AsPalette(host.paletteWrites.back().dac), start);
  EXPECT_EQ(AsPalette(host.paletteWrites[64].dac), Minimum(start, 1));
}

TEST(Fader, FadeLengthsOnTheVirtualClock) {
  struct Case {
    uint16_t ms;
    pc::Nanoseconds end;
  };
  // The last step's pause follows its frame's write.
  for (Case c :
       {Case{0, pc::FrameStart(64)}, Case{10, pc::FrameStart(64) + pc::Milliseconds(10)}}) {
    hosts::HeadlessMachine host;
    host.RunSteps([&] { FadeOut(c.ms); });
    EXPECT_EQ(host.Now(), c.end) << c.ms;
    EXPECT_EQ(host.retraceFrames.size(), 64u);
  }
}

TEST(Fader, FadeInFromShowingColoursJumpsToAtMostOne) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    InitFader();
    FadeIn(StartPalette(), 0);
  });
  Palette first = AsPalette(host.paletteWrites.front().dac);
  EXPECT_EQ(*std::max_element(first.begin(), first.end()), 1);
}

TEST(Fader, TheStartPaletteOutlivesAModeSet) {
  hosts::HeadlessMachine host;
  Palette custom = DefaultPalette();
  custom[3] = 17;
  host.RunSteps([&] {
    WritePalette(custom);
    InitFader();
    SetVideoMode(3);
    // The mode set has replaced the custom colours, so the 17 below can come only from what
    // InitFader kept.
    EXPECT_EQ(pc::Dac()[3], 0);
    FadeOut(0);
    FadeIn(StartPalette(), 0);
    EXPECT_EQ(pc::Dac()[3], 17);
  });
}

TEST(Fader, FadingABlackPaletteChangesNothing) {
  hosts::HeadlessMachine host;
  host.RunSteps([] {
    WritePalette(Palette{});
    FadeOut(0);
  });
  // One write from WritePalette and 64 from the fade, which runs its full length even with nothing
  // to lower.
  ASSERT_EQ(host.paletteWrites.size(), 65u);
  for (const auto& w : host.paletteWrites) EXPECT_EQ(AsPalette(w.dac), Palette{});
}

}  // namespace

}  // namespace toolkit
