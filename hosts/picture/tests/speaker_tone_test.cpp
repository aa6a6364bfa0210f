/*
 * Checks the beep by pulling samples from a tone and measuring them: how long it sounds, how often
 * the level flips, and what a repeated ring does. No clock is involved, since time passes for the
 * tone only as samples are drawn.
 */
#include "hosts/picture/speaker_tone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace hosts {
namespace {

constexpr int Rate = 48000;
// 48000 * 31 / 64 is exactly 23250 samples.
constexpr int BeepSamples = Rate * 31 / 64;

std::vector<int16_t> Next(SpeakerTone& tone, int count) {
  // Filled with 1, a level the tone never gives, so that a sample Fill leaves unwritten is not
  // taken for silence.
  std::vector<int16_t> samples(count, 1);
  tone.Fill(samples.data(), count);
  return samples;
}

// How many samples sound before silence, and how often the level flips meanwhile.
struct Sound {
  int length = 0;
  int flips = 0;
};
// Both levels of the wave are nonzero, so the first 0 marks the beep's end; a sound after it fails
// the test.
Sound Measure(const std::vector<int16_t>& samples) {
  Sound sound;
  while (sound.length < static_cast<int>(samples.size()) && samples[sound.length] != 0) {
    if (sound.length > 0 && samples[sound.length] != samples[sound.length - 1]) ++sound.flips;
    ++sound.length;
  }
  for (size_t i = sound.length; i < samples.size(); ++i) EXPECT_EQ(samples[i], 0) << i;
  return sound;
}

TEST(SpeakerTone, SilentUntilRung) {
  SpeakerTone tone(Rate);
  Sound sound = Measure(Next(tone, 1000));
  EXPECT_EQ(sound.length, 0);
  EXPECT_FALSE(tone.Sounding());
}

TEST(SpeakerTone, BeepIsA896HzSquareWaveFor31SixtyFourthsOfASecond) {
  SpeakerTone tone(Rate);
  tone.Ring(0);
  std::vector<int16_t> samples = Next(tone, Rate);
  Sound sound = Measure(samples);
  EXPECT_EQ(sound.length, BeepSamples);
  EXPECT_FALSE(tone.Sounding());
  // Two flips a period: 1,193,182 / 1331 Hz is 896.4 periods a second.
  double expected = 2.0 * BeepSamples * SpeakerTimerHz / BeepDivisor / Rate;
  // About 868.4 flips are expected; a count is whole, hence the tolerance.
  EXPECT_NEAR(sound.flips, expected, 1.0);
  // A square wave: two levels only, half a period each (26.8 samples at this rate).
  int run = 0;
  for (int i = 1; i < BeepSamples; ++i) {
    EXPECT_EQ(std::abs(samples[i]), std::abs(samples[0])) << i;
    if (samples[i] == samples[i - 1]) {
      ++run;
    } else {
      // run counts equal neighbours, so a half period holds run + 1 samples: 26 or 27.
      EXPECT_LE(run + 1, 27) << i;
      run = 0;
    }
  }
}

TEST(SpeakerTone, RingsAtMostOnceAFrameAndALaterRingLengthensTheBeep) {
  SpeakerTone tone(Rate);
  tone.Ring(5);
  Next(tone, 10000);
  tone.Ring(5);
  EXPECT_EQ(Measure(Next(tone, Rate)).length, BeepSamples - 10000) << "the same frame";
  tone.Ring(6);
  Next(tone, 10000);
  tone.Ring(7);
  // The ring at 7 comes with 13250 samples left and sets them back to 23250; it does not add to
  // them.
  EXPECT_EQ(Measure(Next(tone, Rate)).length, BeepSamples) << "a later frame starts it again";
}

}  // namespace
}  // namespace hosts
