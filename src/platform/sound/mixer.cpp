/*
 * Turns frame sources into one 16-bit stereo stream. Rendering zeroes a float buffer, lets each
 * voice add its resampled frames to it, then applies the master volume and clips. A voice pulls
 * source frames in blocks and keeps two neighbours to interpolate between. Voice takes no lock
 * itself, so callers changing one that is in the mixer must hold the mixer's lock.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace nurax::platform {
namespace {

constexpr std::size_t block_frames = 512;

}  // namespace

// source_ is declared before frequency_, so it is already set when its rate is read. The block has
// room for two channels, whatever the source has.
Voice::Voice(std::unique_ptr<FrameSource> source)
    : source_(std::move(source)), frequency_(source_->rate()), block_(block_frames * 2) {}

// The floor of 1 keeps the step in mix positive, so a voice always moves forward.
void Voice::set_frequency(double frames_per_second) { frequency_ = std::max(frames_per_second, 1.0); }

void Voice::set_gains(float left, float right) {
  left_ = left;
  right_ = right;
}

void Voice::play(bool looping) {
  looping_ = looping;
  playing_ = true;
  paused_ = false;
}

void Voice::stop() {
  playing_ = false;
  paused_ = false;
}

void Voice::pause() {
  if (playing_) paused_ = true;
}

// Clearing primed_ and the block makes the next mix read afresh from the new place instead of
// playing frames buffered from the old one.
void Voice::seek(std::uint64_t frame) {
  source_->seek(frame);
  position_ = frame;
  primed_ = false;
  ended_ = false;
  fraction_ = 0;
  block_at_ = block_frames_ = 0;
}

bool Voice::next_frame(float frame[2]) {
  next_wrapped_ = false;
  if (block_at_ >= block_frames_) {
    block_frames_ = source_->read(block_.data(), block_frames);
    block_at_ = 0;
    // A looping sound goes on from its first frame.
    if (block_frames_ == 0 && looping_ && source_->seek(0)) {
      block_frames_ = source_->read(block_.data(), block_frames);
      next_wrapped_ = true;
    }
    // Also ends a looping voice whose source is empty or cannot seek, rather than retrying
    // forever.
    if (block_frames_ == 0) return false;
  }
  const float* at = &block_[block_at_ * source_->channels()];
  frame[0] = at[0];
  frame[1] = source_->channels() == 2 ? at[1] : at[0];
  ++block_at_;
  return true;
}

void Voice::finish() {
  playing_ = false;
  primed_ = false;
  ended_ = false;
  fraction_ = 0;
  seek(0);
}

void Voice::mix(float* stereo, std::size_t frames) {
  if (!playing_ || paused_) return;
  if (!primed_) {
    if (!next_frame(current_)) {
      finish();
      return;
    }
    ended_ = !next_frame(next_);
    // With no following frame, the last one is interpolated with itself and so holds its level for
    // its full duration.
    if (ended_) std::copy(current_, current_ + 2, next_);
    primed_ = true;
  }
  // Source frames per output frame: 22050 gives 0.5, so each source frame spans two output frames;
  // 88200 gives 2, and the loop below advances twice.
  const double step = frequency_ / output_rate;
  for (std::size_t i = 0; i < frames; ++i) {
    const auto f = static_cast<float>(fraction_);
    stereo[2 * i] += (current_[0] + (next_[0] - current_[0]) * f) * left_;
    stereo[2 * i + 1] += (current_[1] + (next_[1] - current_[1]) * f) * right_;
    fraction_ += step;
    while (fraction_ >= 1.0) {
      fraction_ -= 1.0;
      if (ended_) {  // the last frame has been played
        finish();
        return;
      }
      std::copy(next_, next_ + 2, current_);
      position_ = next_wrapped_ ? 0 : position_ + 1;
      ended_ = !next_frame(next_);
      if (ended_) std::copy(current_, current_ + 2, next_);
    }
  }
}

void Mixer::add(std::shared_ptr<Voice> voice) {
  std::lock_guard lock(mutex_);
  // A voice listed twice would be mixed twice per render, at double speed and out of step.
  if (std::find(voices_.begin(), voices_.end(), voice) == voices_.end()) voices_.push_back(std::move(voice));
}

void Mixer::remove(const std::shared_ptr<Voice>& voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::set_master_volume(double volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0, 1.0);
}

double Mixer::master_volume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void Mixer::render(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  scratch_.assign(frames * 2, 0.0f);
  for (const auto& voice : voices_) voice->mix(scratch_.data(), frames);
  const auto master = static_cast<float>(master_);
  for (std::size_t i = 0; i < frames * 2; ++i) {
    // Clipping comes after the sum: voices at 0.8 and 0.7 add up to 1.5, which is cut to 1 and
    // written as 32767.
    const float sample = std::clamp(scratch_[i] * master, -1.0f, 1.0f);
    out[i] = static_cast<std::int16_t>(std::lrint(sample * 32767.0f));
  }
}

}  // namespace nurax::platform
