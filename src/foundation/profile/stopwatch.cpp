/*
 * Keeps time as a start tick while running and as elapsed ticks while stopped; stop and resume
 * convert one into the other.
 */
#include "foundation/profile/stopwatch.h"

#include "foundation/profile/profile_clock.h"

namespace nurax {

Stopwatch::Stopwatch() : start_(performance_ticks()) {}

std::int64_t Stopwatch::frequency() { return performance_ticks_frequency(); }

void Stopwatch::restart(std::int64_t initial) {
  const std::int64_t now = performance_ticks();
  elapsed_ = initial;
  start_ = now > initial ? now - initial : 0;
}

void Stopwatch::stop() {
  if (stopped_ != 0) return;
  elapsed_ = performance_ticks() - start_;
  stopped_ = 1;
}

void Stopwatch::resume() {
  if (stopped_ == 0) return;
  // Moves the start forward so that the pause does not count: with 300 ticks kept and a resume at
  // 1000, it becomes 700.
  start_ = performance_ticks() - elapsed_;
  stopped_ = 0;
}

std::uint64_t Stopwatch::elapsed_ms() const {
  const std::int64_t ticks = stopped_ != 0 ? elapsed_ : performance_ticks() - start_;
  if (ticks <= 0) return 0;
  // Whole seconds and the rest apart: ticks times 1000 would overflow after
  // a few months of nanoseconds.
  const auto value = static_cast<std::uint64_t>(ticks);
  const auto per_second = static_cast<std::uint64_t>(frequency());
  // For 7 ticks at 3 per second: 2 * 1000 + 1 * 1000 / 3 = 2333.
  return value / per_second * 1000 + value % per_second * 1000 / per_second;
}

}  // namespace nurax
