// The profiler's clock: the processor's time-stamp counter, calibrated
// against the performance counter on first use, else the performance
// counter, else the millisecond tick count.
#pragma once

#include <cstdint>
#include <functional>

namespace nurax {

// The counters behind the profiler's clock and the stopwatches. The process
// reads the platform's; tests put in counters of their own.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // The time-stamp counter; false where it cannot be read.
  virtual bool read_time_stamp(std::int64_t& value) = 0;
  // Ticks per second of the performance counter; 0 on a machine without one.
  virtual std::int64_t performance_frequency() = 0;
  virtual std::int64_t performance_counter() = 0;
  // Milliseconds since a fixed moment, wrapping at 2^32.
  virtual std::uint32_t tick_count() = 0;
  // Runs work on a thread bound to the processor at top priority and waits
  // for it; false, without running work, when the thread cannot be bound.
  virtual bool run_pinned(int processor, const std::function<void()>& work) = 0;
};

// The platform's counters.
ClockSource& platform_clock_source();

// Makes the profiler and the stopwatches read source (null: the platform's)
// and forgets every calibration and kept frequency, so that the next use
// measures anew. For tests: never while another thread is timing.
void set_clock_source(ClockSource* source);

// What calibration learns of the time-stamp counter.
class CpuClock {
 public:
  // The frequency assumed when the counter cannot be measured.
  static constexpr std::int64_t fallback_frequency = 100'000'000;
  static constexpr int passes = 20;
  static constexpr int counter_reads_per_pass = 1000;

  explicit CpuClock(ClockSource& source) : source_(&source) {}

  // Detects and measures the counter on a thread bound to the processor.
  // When the thread cannot be bound the counter stays unusable.
  void calibrate(int processor);

  bool tsc_usable = false;
  std::int64_t tsc_frequency = 0;

 private:
  void detect_and_measure();
  std::int64_t measure() const;

  ClockSource* source_;
};

// The profiler's clock; the first call calibrates it.
std::int64_t profile_ticks();
// Its ticks per second, taken once and kept.
std::int64_t profile_frequency();
// Ticks times 1000 divided by the profiler's frequency.
double profile_ticks_to_ms(std::int64_t ticks);

// The performance counter, or the millisecond tick count on a machine
// without one; and their ticks per second, asked once and kept (1000 for
// the tick count). The stopwatches run on these.
std::int64_t performance_ticks();
std::int64_t performance_ticks_frequency();

}  // namespace nurax
