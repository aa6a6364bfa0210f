#include "hosts/picture/speaker_tone.h"

namespace hosts {

namespace {
constexpr int16_t Swing = 8000;
}  // namespace

void SpeakerTone::Ring(int64_t frame) {
  if (frame == lastRing_) return;
  lastRing_ = frame;
  samplesLeft_ = rate_ * BeepLength64ths / 64;
}

void SpeakerTone::Fill(int16_t* samples, int count) {
  for (int i = 0; i < count; ++i) {
    if (samplesLeft_ == 0) {
      samples[i] = 0;
      continue;
    }
    --samplesLeft_;
    // Half periods of the timer's output since the tone began; the speaker is high in the even
    // ones.
    int64_t halves = position_++ * 2 * SpeakerTimerHz / (BeepDivisor * rate_);
    samples[i] = halves % 2 == 0 ? Swing : static_cast<int16_t>(-Swing);
  }
}

}  // namespace hosts
