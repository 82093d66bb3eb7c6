/*
 * Gives the profiler and the stopwatches their ticks and the rate of those ticks, choosing the
 * counter on first use and keeping the choice in one process-wide state. The performance functions
 * need the counter's frequency only, while the profile functions need a full calibration, which
 * learns that frequency on its way. Both paths check an atomic flag first and take the lock only
 * when it is not set, so later calls take no lock. CpuClock does the measuring and calibrate_clock
 * copies its results into the state.
 */
#include "foundation/profile/profile_clock.h"

#include <atomic>
#include <mutex>

#include "platform/clock.h"
#include "platform/thread.h"

namespace nurax {

namespace {

class PlatformClockSource final : public ClockSource {
 public:
  bool read_time_stamp(std::int64_t& value) override { return platform::read_time_stamp(value); }
  std::int64_t performance_frequency() override { return platform::performance_frequency; }
  std::int64_t performance_counter() override { return platform::performance_counter(); }
  std::uint32_t tick_count() override { return platform::tick_count(); }
  bool run_pinned(int processor, const std::function<void()>& work) override {
    return platform::run_pinned(processor, work);
  }
};

// The process-wide clock state. The flags are set last, under the lock, so
// that a reader who sees one set also sees the values it guards; the source
// is chosen by the first of them to be set.
struct ClockState {
  std::mutex lock;
  ClockSource* source = nullptr;
  std::atomic<bool> counter_known{false};
  std::int64_t counter_frequency = 0;  // 0: no performance counter
  std::atomic<bool> calibrated{false};
  bool tsc_usable = false;
  std::int64_t frequency = 0;  // the profiler's
};

constinit ClockState state;

// The caller holds the lock. The flag is checked again because another thread may have filled the
// state while this one waited.
void learn_counter_locked() {
  if (state.counter_known.load(std::memory_order_relaxed)) return;
  if (state.source == nullptr) state.source = &platform_clock_source();
  const std::int64_t frequency = state.source->performance_frequency();
  state.counter_frequency = frequency > 0 ? frequency : 0;
  state.counter_known.store(true, std::memory_order_release);
}

void learn_counter() {
  if (state.counter_known.load(std::memory_order_acquire)) return;
  std::lock_guard hold(state.lock);
  learn_counter_locked();
}

void calibrate_clock() {
  std::lock_guard hold(state.lock);
  if (state.calibrated.load(std::memory_order_relaxed)) return;
  learn_counter_locked();
  // The source is set by now: learn_counter_locked must run before it is dereferenced here.
  CpuClock clock(*state.source);
  clock.calibrate(0);
  state.tsc_usable = clock.tsc_usable;
  if (clock.tsc_usable) {
    state.frequency = clock.tsc_frequency;
  } else {
    // These are the rates of what performance_ticks returns, which profile_ticks falls back to
    // without a usable time stamp.
    state.frequency = state.counter_frequency > 0 ? state.counter_frequency : 1000;
  }
  state.calibrated.store(true, std::memory_order_release);
}

void ensure_calibrated() {
  if (!state.calibrated.load(std::memory_order_acquire)) calibrate_clock();
}

}  // namespace

ClockSource& platform_clock_source() {
  // Never destroyed: threads may still read the clock while the process exits.
  static auto* const source = new PlatformClockSource;
  return *source;
}

void set_clock_source(ClockSource* source) {
  std::lock_guard hold(state.lock);
  state.source = source;
  state.counter_known.store(false, std::memory_order_relaxed);
  state.calibrated.store(false, std::memory_order_relaxed);
  state.counter_frequency = 0;
  state.tsc_usable = false;
  state.frequency = 0;
}

void CpuClock::calibrate(int processor) {
  // Cleared first because the work may not run: when run_pinned returns false these values stand,
  // and calibrate_clock then takes the performance counter's rate.
  tsc_usable = false;
  tsc_frequency = 0;
  source_->run_pinned(processor, [this] { detect_and_measure(); });
}

void CpuClock::detect_and_measure() {
  std::int64_t probe = 0;
  tsc_usable = source_->read_time_stamp(probe);
  tsc_frequency = measure();
}

std::int64_t CpuClock::measure() const {
  const std::int64_t counter_frequency = source_->performance_frequency();
  // Returning the fallback leaves tsc_usable as it is, so a readable counter without a performance
  // counter to measure it by is still used, at the assumed rate.
  if (!tsc_usable || counter_frequency <= 0) return fallback_frequency;
  std::int64_t sum = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const std::int64_t counter_start = source_->performance_counter();
    std::int64_t stamp_start = 0;
    if (!source_->read_time_stamp(stamp_start)) return fallback_frequency;
    std::int64_t counter_end = counter_start;
    // The repeated reads let time pass between the two stamps; the last one ends the interval.
    for (int i = 0; i < counter_reads_per_pass; ++i) counter_end = source_->performance_counter();
    std::int64_t stamp_end = 0;
    if (!source_->read_time_stamp(stamp_end)) return fallback_frequency;
    // A counter that did not move measures nothing (and must not divide).
    const std::int64_t counter_ticks = counter_end - counter_start;
    if (counter_ticks <= 0) return fallback_frequency;
    // In floating point: the product overflows 64 bits after a long preemption.
    sum += static_cast<std::int64_t>(static_cast<double>(stamp_end - stamp_start) *
                                     static_cast<double>(counter_frequency) / static_cast<double>(counter_ticks));
  }
  // If the stamp moves 150,000 while a counter of 10,000,000 per second moves 500, a pass adds
  // 150,000 * 10,000,000 / 500 = 3,000,000,000; twenty such passes average to the same.
  return sum / passes;
}

std::int64_t profile_ticks() {
  ensure_calibrated();
  std::int64_t value = 0;
  // Reading the state without the lock relies on the acquire load in ensure_calibrated, which
  // pairs with the release store made after the values were written.
  if (state.tsc_usable && state.source->read_time_stamp(value)) return value;
  return performance_ticks();
}

std::int64_t profile_frequency() {
  ensure_calibrated();
  return state.frequency;
}

double profile_ticks_to_ms(std::int64_t ticks) {
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(profile_frequency());
}

std::int64_t performance_ticks() {
  learn_counter();
  if (state.counter_frequency > 0) return state.source->performance_counter();
  return state.source->tick_count();
}

std::int64_t performance_ticks_frequency() {
  learn_counter();
  return state.counter_frequency > 0 ? state.counter_frequency : 1000;
}

}  // namespace nurax
