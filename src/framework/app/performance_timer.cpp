/*
 * Measures time as the difference of two tick readings; Stop and GetDuration both store what
 * Elapsed computes from mStart.
 */
#include "framework/app/performance_timer.h"

#include "foundation/profile/profile_clock.h"

namespace Lark {

void PerformanceTimer::Start() {
  mRunning = true;
  mStart = nurax::performance_ticks();
}

void PerformanceTimer::Stop() {
  if (!mRunning) return;
  mDuration = Elapsed();
  mRunning = false;
}

double PerformanceTimer::GetDuration() {
  if (mRunning) mDuration = Elapsed();
  return mDuration;
}

double PerformanceTimer::Elapsed() const {
  // The division is done in double, so fractions survive: 5 ticks at 2000 per second give 5000 /
  // 2000 = 2.5.
  const std::int64_t ticks = (nurax::performance_ticks() - mStart) * 1000;
  return static_cast<double>(ticks) / static_cast<double>(nurax::performance_ticks_frequency());
}

}  // namespace Lark
