// One decoded picture of a clip's frame queue: width x height pixels of 4
// bytes, rows packed one after another, in the clip's output mode.
#pragma once

#include <cstdint>
#include <vector>

namespace nurax::platform {

class TheoraVideoFrame {
 public:
  std::uint8_t* GetBuffer() { return buffer_.data(); }
  const std::uint8_t* GetBuffer() const { return buffer_.data(); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Seconds from the start of the video.
  double GetTime() const { return time_; }
  std::int64_t GetFrameNumber() const { return number_; }

 private:
  friend class TheoraVideoClip;
  enum class State { free, decoding, ready, shown };

  std::vector<std::uint8_t> buffer_;
  int width_ = 0;
  int height_ = 0;
  double time_ = 0;
  std::int64_t number_ = 0;
  // Which pass through a restarting video the frame belongs to.
  std::int64_t iteration_ = 0;
  // Decode order among ready frames.
  std::uint64_t sequence_ = 0;
  State state_ = State::free;
};

}  // namespace nurax::platform
