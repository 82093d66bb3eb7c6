// A clock that moves only when a test moves it, put in place for the
// lifetime of the object.
#pragma once

#include "foundation/profile/profile_clock.h"

namespace nurax::test {

class FakeClock : public ClockSource {
 public:
  FakeClock() { set_clock_source(this); }
  ~FakeClock() override { set_clock_source(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  bool read_time_stamp(std::int64_t& value) override {
    if (!has_time_stamp) return false;
    value = now * stamps_per_tick;
    return true;
  }
  std::int64_t performance_frequency() override { return frequency; }
  std::int64_t performance_counter() override {
    const std::int64_t value = now;
    now += step_per_read;
    return value;
  }
  std::uint32_t tick_count() override { return milliseconds; }
  bool run_pinned(int processor, const std::function<void()>& work) override {
    pinned_processor = processor;
    if (!pinning_works) return false;
    work();
    return true;
  }

  void advance_ms(std::int64_t ms) { now += ms * frequency / 1000; }

  std::int64_t now = 1000;  // not 0: a scope opened at 0 would look closed
  std::int64_t frequency = 1'000'000;
  std::int64_t step_per_read = 0;
  bool has_time_stamp = false;
  std::int64_t stamps_per_tick = 3;
  bool pinning_works = true;
  std::uint32_t milliseconds = 0;
  int pinned_processor = -1;
};

}  // namespace nurax::test
