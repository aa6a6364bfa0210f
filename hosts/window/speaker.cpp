/*
 * Sounds the beep through an SDL audio device that the first call to Beep opens. From then on
 * SDL's audio thread pulls samples through FillAudio, while Beep rings the same tone_ under the
 * device lock. A failed first attempt is not repeated, so later beeps return silently.
 */
#include "hosts/window/speaker.h"

#include <fcntl.h>
#include <unistd.h>

namespace hosts {

namespace {

// ALSA writes its search for a sound card to stderr; without one there is only no beep, so the
// search is kept quiet.
class QuietErrors {
 public:
  QuietErrors() : saved_(dup(STDERR_FILENO)) {
    int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nothing >= 0) {
      dup2(nothing, STDERR_FILENO);
      close(nothing);
    }
  }
  ~QuietErrors() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_;
};

}  // namespace

Speaker::~Speaker() {
  // Closing the device ends the callbacks, which use tone_, before the members are destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (tried_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::FillAudio(void* speaker, Uint8* stream, int bytes) {
  auto& self = *static_cast<Speaker*>(speaker);
  // Samples are 16-bit mono, so 2048 bytes are 1024 samples.
  self.tone_->Fill(reinterpret_cast<int16_t*>(stream), bytes / 2);
}

void Speaker::Beep(int64_t frame) {
  if (!tried_) {
    tried_ = true;
    QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = FillAudio;
    wanted.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    // The device opens paused, so tone_ exists before the first callback; its rate is the one
    // granted, which may differ from 48000.
    tone_.emplace(got.freq);
    SDL_PauseAudioDevice(device_, 0);
  }
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  tone_->Ring(frame);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace hosts
