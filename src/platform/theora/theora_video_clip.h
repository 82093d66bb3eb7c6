// A playing Theora video: its stream, the queue of frames decoded ahead by
// the manager's worker, and the clock that says which frame is due.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/theora/theora_stream.h"
#include "platform/theora/theora_video_frame.h"

namespace nurax::platform {

class TheoraVideoManager;

// The output modes: what the 4 bytes of a frame's pixel hold, as the
// 32-bit little-endian 0xAARRGGBB pixels of the framework's images.
inline constexpr int theora_output_white_alpha = 3;  // white, alpha from the luma
inline constexpr int theora_output_opaque = 5;       // the picture, alpha 255

class TheoraVideoClip {
 public:
  // The frame queue's size when the creator does not choose one.
  static constexpr int default_precache = 16;

  TheoraVideoClip(const TheoraVideoClip&) = delete;
  TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  float GetDuration() const { return static_cast<float>(duration_); }
  std::uint32_t GetFpsNumerator() const { return fps_numerator_; }
  // The number of frames the queue holds: the precache asked for, or the
  // frames of a shorter clip.
  int GetPrecacheSize() const { return static_cast<int>(frames_.size()); }
  // Decoded frames waiting to be shown.
  int GetReadyFrameCount();
  // The clip's clock in seconds.
  float GetTime();

  // At its end the video starts again by itself.
  void SetAutoRestart(bool restart);
  // The clock jumps to the time; frames decoded so far are dropped and the
  // worker goes on from the frame due then.
  void Seek(float time);
  // Advances the clock unless paused; at the end it wraps with auto-restart,
  // else it stays at the end.
  void Update(float time_step);
  // Frames decoded from now on use the mode (unknown modes: opaque).
  void SetOutputMode(int mode);
  int GetOutputMode();

  // The newest decoded frame whose time has come (older ones are dropped),
  // or null. It stays the caller's until PopFrame.
  TheoraVideoFrame* GetNextFrame();
  // Gives the frame GetNextFrame returned back to the queue.
  void PopFrame();
  // Pauses the clock and brings it back to 0.
  void Stop();
  void Play();
  void Pause();
  bool IsPaused();

 private:
  friend class TheoraVideoManager;

  TheoraVideoClip(TheoraVideoManager& manager, std::unique_ptr<TheoraStream> stream, int output_mode,
                  int precached_frames);

  // For the worker: true when a frame slot is free or a seek waits.
  bool NeedsDecode();
  // Decodes one frame into a free slot; called with decode_mutex_ held.
  // False when there was nothing to do.
  bool DecodeOneFrame();
  void SeekLocked(double time);
  static bool IsDue(const TheoraVideoFrame& frame, std::int64_t iteration, double time);

  TheoraVideoManager& manager_;
  // Held by the worker while it decodes: the stream is the worker's then,
  // and a clip is destroyed only once the decode in progress is over.
  std::mutex decode_mutex_;
  std::unique_ptr<TheoraStream> stream_;  // guarded by decode_mutex_
  std::int64_t decode_iteration_ = 0;     // guarded by decode_mutex_

  const int width_;
  const int height_;
  const double duration_;
  const double frame_time_;  // seconds per frame
  const std::uint32_t fps_numerator_;

  // Everything below is shared with the main thread under mutex_.
  std::mutex mutex_;
  std::vector<TheoraVideoFrame> frames_;
  TheoraVideoFrame* shown_ = nullptr;
  std::uint64_t next_sequence_ = 0;
  double time_ = 0;
  std::int64_t iteration_ = 0;  // passes through a restarting video
  bool paused_ = false;
  bool auto_restart_ = false;
  int output_mode_ = theora_output_opaque;
  bool end_of_stream_ = false;
  bool broken_ = false;  // no frame even from the start: nothing more to decode
  // A seek asked for and not yet done by the worker; the epoch counts seeks,
  // so that a frame decoded across one is dropped.
  bool seek_pending_ = false;
  std::int64_t seek_frame_ = 0;
  std::uint64_t epoch_ = 0;
};

}  // namespace nurax::platform
