// The PC speaker's beep as sound samples: the square wave of timer 2 at divisor 1331 (896 Hz) for
// 31/64 of a second, as the BIOS sounds BEL.
#pragma once
#include <cstdint>

namespace hosts {

inline constexpr int64_t SpeakerTimerHz = 1'193'182;
inline constexpr int64_t BeepDivisor = 1331;
inline constexpr int64_t BeepLength64ths = 31;

class SpeakerTone {
 public:
  explicit SpeakerTone(int sampleRate) : rate_(sampleRate) {}

  // Sounds the beep from now on, at most once a frame: a second ring in the same frame does
  // nothing, a later one starts the beep's length again.
  void Ring(int64_t frame);
  // The next samples: the tone at full swing while the beep lasts, then silence.
  void Fill(int16_t* samples, int count);
  bool Sounding() const { return samplesLeft_ > 0; }

 private:
  int64_t rate_;
  int64_t samplesLeft_ = 0;
  int64_t position_ = 0;
  int64_t lastRing_ = -1;
};

}  // namespace hosts
