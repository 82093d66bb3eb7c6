// The process's sound output: one mixer, pulled by an SDL audio device at
// 44.1 kHz 16-bit stereo while some user (a sound device, the music back
// end) holds it open. Without an audio device SDL's dummy driver is used.
#pragma once

#include "platform/sound/mixer.h"

namespace nurax::platform {

class AudioOutput {
 public:
  Mixer& mixer() { return mixer_; }
  // Opens the device for the first user; false when no device (not even the
  // dummy one) opens, which leaves the mixer to be rendered by hand.
  bool acquire();
  void release();
  // Tests render the mixer themselves: no device is opened while set.
  void set_manual(bool manual);

  AudioOutput() = default;
  ~AudioOutput();

 private:
  Mixer mixer_;
  std::mutex mutex_;
  int users_ = 0;
  unsigned device_ = 0;
  bool manual_ = false;
};

// The process-wide output.
AudioOutput& audio_output();

// The wave-output level of the original system's mixer (0 to 65535), which
// here is the mixer's master volume.
std::uint32_t wave_output_volume();
void set_wave_output_volume(std::uint32_t level);

}  // namespace nurax::platform
