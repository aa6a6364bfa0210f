// The PC speaker through SDL's audio: opened at the first beep, silent where there is no sound
// device.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "hosts/picture/speaker_tone.h"

namespace hosts {

class Speaker {
 public:
  Speaker() = default;
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Beeps, at most once a frame.
  void Beep(int64_t frame);
  // The sound device is open and playing.
  bool Open() const { return device_ != 0; }

 private:
  static void FillAudio(void* speaker, Uint8* stream, int bytes);

  bool tried_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::optional<SpeakerTone> tone_;
};

}  // namespace hosts
