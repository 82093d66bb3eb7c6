// The mixer: voices resampled to the output's 44.1 kHz stereo, each with
// its gains, summed and clipped to 16 bits. The audio device pulls from it;
// tests render from it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/frame_source.h"

namespace nurax::platform {

inline constexpr std::uint32_t output_rate = 44100;

// One playing sound. Its fields are read and changed under the mixer's lock.
class Voice {
 public:
  explicit Voice(std::unique_ptr<FrameSource> source);

  // Playback speed in source frames per second (the source's rate by default).
  void set_frequency(double frames_per_second);
  double frequency() const { return frequency_; }
  void set_gains(float left, float right);
  void play(bool looping);
  void stop();
  void pause();
  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  bool looping() const { return looping_; }
  void set_looping(bool looping) { looping_ = looping; }
  // The source frame the voice is at, and a jump to another one.
  std::uint64_t position() const { return position_; }
  void seek(std::uint64_t frame);
  FrameSource& source() { return *source_; }

  // Adds `frames` output frames into the stereo buffer.
  void mix(float* stereo, std::size_t frames);

 private:
  bool next_frame(float frame[2]);
  void finish();

  std::unique_ptr<FrameSource> source_;
  double frequency_;
  float left_ = 1.0f;
  float right_ = 1.0f;
  bool playing_ = false;
  bool paused_ = false;
  bool looping_ = false;
  // Linear interpolation between the current and the next source frame.
  float current_[2] = {};
  float next_[2] = {};
  double fraction_ = 0;
  bool primed_ = false;
  bool ended_ = false;
  bool next_wrapped_ = false;   // next_ is the first frame again
  std::uint64_t position_ = 0;  // source frame of current_
  std::vector<float> block_;
  std::size_t block_at_ = 0;
  std::size_t block_frames_ = 0;
};

class Mixer {
 public:
  void add(std::shared_ptr<Voice> voice);
  void remove(const std::shared_ptr<Voice>& voice);
  // The output level 0 to 1 (the wave-output volume of the original system).
  void set_master_volume(double volume);
  double master_volume() const;
  // Interleaved stereo 16-bit frames.
  void render(std::int16_t* out, std::size_t frames);
  // Everything the mixer touches is changed under this lock.
  std::mutex& lock() const { return mutex_; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Voice>> voices_;
  double master_ = 1.0;
  std::vector<float> scratch_;
};

}  // namespace nurax::platform
