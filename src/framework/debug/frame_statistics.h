// The figures of the statistics overlay: the frame rate measured over about
// a second, the per-frame peaks kept over the last 101 frames, and the
// process's memory.
#pragma once

#include <cstdint>
#include <optional>

namespace Lark {

// Counts frames; the rate is measured when a second has passed since the
// timer started, and is 0 for the first frame after a restart.
class FrameRateCounter {
 public:
  // Starts over: the next frame measures 0.
  void Restart() {
    mFrames = 0;
    mFirstFrame = true;
  }
  // One frame, `durationMs` after the timer started; the new rate when one
  // was measured (the caller then restarts the timer).
  std::optional<int> Frame(double durationMs);
  int GetRate() const { return mRate; }

 private:
  int mFrames = 0;
  bool mFirstFrame = true;
  int mRate = 0;
};

struct FrameCounts {
  std::int32_t mTriangles = 0;
  std::int32_t mRenderStates = 0;  // render, texture-stage and sampler states
  std::int32_t mVideoTime = 0;     // ms of video decoding
  std::int32_t mDrawCalls = 0;
};

class FramePeaks {
 public:
  static constexpr int countdown_start = 100;

  // Before a frame is drawn: the peaks start over once every 101 frames.
  void StartFrame();
  // After it was drawn: each peak takes the larger value.
  void TakeFrame(const FrameCounts& counts);
  const FrameCounts& GetPeaks() const { return mPeaks; }

 private:
  FrameCounts mPeaks;
  int mCountdown = countdown_start;
};

struct MemoryFigures {
  std::int32_t mWorkingSetMB = 0;  // 0 when it cannot be read
  std::int32_t mPeakWorkingSetMB = 0;
  std::int32_t mAvailableMB = 0;
};
MemoryFigures ReadMemoryFigures();

}  // namespace Lark
