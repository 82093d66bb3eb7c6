// Lark::PerformanceTimer: a millisecond stopwatch on the performance counter.
#pragma once

#include <cstdint>

namespace Lark {

class PerformanceTimer {
 public:
  void Start();
  // Keeps the time so far; nothing when not running.
  void Stop();
  // The kept time; while running, the time so far (which is then kept).
  double GetDuration();

 private:
  double Elapsed() const;

  std::int64_t mStart = 0;
  double mDuration = 0;
  bool mRunning = false;
};

}  // namespace Lark
