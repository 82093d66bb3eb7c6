/*
 * Plays a clip between two sides: a worker fills the frame queue through DecodeOneFrame, while the
 * caller moves the clock and takes the frames that are due. A slot goes from free to decoding,
 * ready, shown and back to free, and its state changes only under mutex_. The decoding itself runs
 * without mutex_, so the caller need not wait for it. A seek is only noted here; the next
 * DecodeOneFrame moves the stream, and epoch_ tells it when a picture was overtaken by a seek.
 */
#include "platform/theora/theora_video_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/theora/theora_video_manager.h"

namespace nurax::platform {

namespace {

// Times arrive as floats: 0.7f is a little short of frame 7 at 10 a second.
constexpr double time_tolerance = 1e-4;

YuvWrite write_of(int output_mode) {
  return output_mode == theora_output_white_alpha ? YuvWrite::white_alpha : YuvWrite::opaque_colour;
}

// Stores the mode in force, not the one asked for: an unknown 7 reads back as 5.
int known_mode(int output_mode) {
  return output_mode == theora_output_white_alpha ? theora_output_white_alpha : theora_output_opaque;
}

}  // namespace

// stream_ is declared before the members read from it, and must stay so. Their copies can be read
// without a lock while a worker uses the stream. frames_ keeps its size, so pointers to slots stay
// valid.
TheoraVideoClip::TheoraVideoClip(TheoraVideoManager& manager, std::unique_ptr<TheoraStream> stream, int output_mode,
                                 int precached_frames)
    : manager_(manager),
      stream_(std::move(stream)),
      width_(stream_->width()),
      height_(stream_->height()),
      duration_(stream_->duration()),
      frame_time_(stream_->frame_time(1)),
      fps_numerator_(stream_->fps_numerator()),
      // A queue longer than the clip would never fill.
      frames_(
          static_cast<std::size_t>(std::clamp<std::int64_t>(precached_frames > 0 ? precached_frames : default_precache,
                                                            1, std::max<std::int64_t>(stream_->frame_count(), 1)))),
      output_mode_(known_mode(output_mode)) {}

// A frame of an earlier pass is due whatever its time: with the clock at 0.1 s of pass 3, one from
// 9.9 s of pass 2 has come.
bool TheoraVideoClip::IsDue(const TheoraVideoFrame& frame, std::int64_t iteration, double time) {
  return frame.iteration_ < iteration || (frame.iteration_ == iteration && frame.time_ <= time + time_tolerance);
}

// The manager serves the clip with the lowest count first; a frame being shown is not counted.
int TheoraVideoClip::GetReadyFrameCount() {
  const std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(frames_.begin(), frames_.end(), [](const TheoraVideoFrame& frame) {
    return frame.state_ == TheoraVideoFrame::State::ready;
  }));
}

float TheoraVideoClip::GetTime() {
  const std::lock_guard lock(mutex_);
  return static_cast<float>(time_);
}

void TheoraVideoClip::SetAutoRestart(bool restart) {
  {
    const std::lock_guard lock(mutex_);
    auto_restart_ = restart;
  }
  manager_.Wake();
}

// Needs mutex_ held. In a looping clip of 10 s at 10 frames a second, 12.5 becomes 2.5 and frame
// 25. Without looping it becomes 10 and frame 100, which seek_to_frame limits to the last one.
void TheoraVideoClip::SeekLocked(double time) {
  // A looping clip wraps a time beyond its end, as its clock does.
  if (auto_restart_ && duration_ > 0 && time >= duration_) time = std::fmod(time, duration_);
  time_ = std::clamp(time, 0.0, duration_);
  seek_frame_ = static_cast<std::int64_t>(std::floor((time_ + time_tolerance) / frame_time_));
  // A slot being decoded is the worker's and is dropped through epoch_; a shown one is the
  // caller's until PopFrame.
  for (TheoraVideoFrame& frame : frames_) {
    if (frame.state_ == TheoraVideoFrame::State::ready) frame.state_ = TheoraVideoFrame::State::free;
  }
  seek_pending_ = true;
  end_of_stream_ = false;
  ++epoch_;
}

void TheoraVideoClip::Seek(float time) {
  {
    const std::lock_guard lock(mutex_);
    SeekLocked(time);
  }
  manager_.Wake();
}

void TheoraVideoClip::Update(float time_step) {
  const std::lock_guard lock(mutex_);
  if (paused_) return;
  time_ += time_step;
  if (time_ < duration_) return;
  if (auto_restart_ && duration_ > 0) {
    // One step may span several passes: 30.5 s in a clip of 10 s adds 3 passes and leaves 0.5 s.
    const double passes = std::floor(time_ / duration_);
    iteration_ += static_cast<std::int64_t>(passes);
    time_ -= passes * duration_;
  } else {
    time_ = duration_;
  }
}

void TheoraVideoClip::SetOutputMode(int mode) {
  const std::lock_guard lock(mutex_);
  output_mode_ = known_mode(mode);
}

int TheoraVideoClip::GetOutputMode() {
  const std::lock_guard lock(mutex_);
  return output_mode_;
}

TheoraVideoFrame* TheoraVideoClip::GetNextFrame() {
  const std::lock_guard lock(mutex_);
  if (shown_) return shown_;
  TheoraVideoFrame* due = nullptr;
  for (TheoraVideoFrame& frame : frames_) {
    if (frame.state_ != TheoraVideoFrame::State::ready || !IsDue(frame, iteration_, time_)) continue;
    // Compared by decode order, not time, as times start again from 0 with each pass.
    if (!due || frame.sequence_ > due->sequence_) due = &frame;
  }
  if (!due) return nullptr;
  // Frames older than the one due now are too late to be shown.
  for (TheoraVideoFrame& frame : frames_) {
    if (frame.state_ == TheoraVideoFrame::State::ready && frame.sequence_ < due->sequence_) {
      frame.state_ = TheoraVideoFrame::State::free;
    }
  }
  due->state_ = TheoraVideoFrame::State::shown;
  shown_ = due;
  return due;
}

// The frame must not be used after this: a worker may write into its buffer at once.
void TheoraVideoClip::PopFrame() {
  {
    const std::lock_guard lock(mutex_);
    if (!shown_) return;
    shown_->state_ = TheoraVideoFrame::State::free;
    shown_ = nullptr;
  }
  manager_.Wake();
}

// Both happen under one lock, so no Update can move the clock in between.
void TheoraVideoClip::Stop() {
  {
    const std::lock_guard lock(mutex_);
    paused_ = true;
    SeekLocked(0);
  }
  manager_.Wake();
}

// Needs no wake: the queue fills while paused too.
void TheoraVideoClip::Play() {
  const std::lock_guard lock(mutex_);
  paused_ = false;
}

void TheoraVideoClip::Pause() {
  const std::lock_guard lock(mutex_);
  paused_ = true;
}

bool TheoraVideoClip::IsPaused() {
  const std::lock_guard lock(mutex_);
  return paused_;
}

// Only a first look, as things may change before the decode; DecodeOneFrame checks again. A seek
// counts even with the queue full, since moving the stream needs no slot.
bool TheoraVideoClip::NeedsDecode() {
  const std::lock_guard lock(mutex_);
  if (seek_pending_) return true;
  if (broken_ || (end_of_stream_ && !auto_restart_)) return false;
  return std::any_of(frames_.begin(), frames_.end(),
                     [](const TheoraVideoFrame& frame) { return frame.state_ == TheoraVideoFrame::State::free; });
}

// Works in three steps: claim a slot and copy the settings under mutex_, decode without it, then
// publish or drop the result under it.
bool TheoraVideoClip::DecodeOneFrame() {
  TheoraVideoFrame* slot = nullptr;
  bool seek = false;
  std::int64_t seek_frame = 0;
  std::int64_t seek_iteration = 0;
  std::uint64_t epoch = 0;
  bool restart = false;
  int mode = theora_output_opaque;
  {
    const std::lock_guard lock(mutex_);
    if (seek_pending_) {
      seek = true;
      seek_pending_ = false;
      seek_frame = seek_frame_;
      seek_iteration = iteration_;
    }
    // Copied under the same lock that takes the seek, so a later seek shows as a difference.
    epoch = epoch_;
    restart = auto_restart_;
    if (!seek && (broken_ || (end_of_stream_ && !restart))) return false;
    for (TheoraVideoFrame& frame : frames_) {
      if (frame.state_ == TheoraVideoFrame::State::free) {
        slot = &frame;
        break;
      }
    }
    if (!slot && !seek) return false;
    if (slot) slot->state_ = TheoraVideoFrame::State::decoding;
    mode = output_mode_;
  }
  if (seek) {
    stream_->seek_to_frame(seek_frame);
    // The worker may be a pass ahead of the clock; frames after the seek belong to the clock's
    // pass, or they would come due a pass late.
    decode_iteration_ = seek_iteration;
  }
  // The seek was work done, so the worker looks again without sleeping.
  if (!slot) return true;

  slot->buffer_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  // Read first, as decode_next moves it on.
  std::int64_t number = stream_->next_frame();
  bool decoded = stream_->decode_next(slot->buffer_.data(), write_of(mode));
  bool failed = false;
  if (!decoded && restart) {
    // The next pass is queued before the clock wraps, so its first frame can be ready in time.
    stream_->rewind();
    ++decode_iteration_;
    number = 0;
    decoded = stream_->decode_next(slot->buffer_.data(), write_of(mode));
    // A stream that gives no frame even from its start would keep the
    // worker restarting it for ever.
    failed = !decoded;
  }

  const std::lock_guard lock(mutex_);
  if (!decoded || epoch != epoch_) {
    slot->state_ = TheoraVideoFrame::State::free;
    // After a newer seek, the end reached belongs to the old position and must not stop the
    // decoding.
    if (epoch == epoch_) {
      end_of_stream_ = true;
      broken_ = broken_ || failed;
    }
    return decoded;
  }
  slot->width_ = width_;
  slot->height_ = height_;
  slot->number_ = number;
  slot->time_ = stream_->frame_time(number);
  slot->iteration_ = decode_iteration_;
  // Numbered only when published, so dropped frames use up no number.
  slot->sequence_ = next_sequence_++;
  slot->state_ = TheoraVideoFrame::State::ready;
  return true;
}

}  // namespace nurax::platform
