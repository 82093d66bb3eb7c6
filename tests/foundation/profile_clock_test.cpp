/*
 * Checks which counter the profiler's clock picks, at what frequency it runs and how ticks become
 * milliseconds. A FakeClock stands in for the hardware and the system while it exists; the last
 * test uses the real clock.
 */
#include "foundation/profile/profile_clock.h"

#include <gtest/gtest.h>

#include "fake_clock.h"

namespace nurax {
namespace {

TEST(ProfileClock, ChoosesAndMeasuresItsCounter) {
  struct Case {
    const char* what;
    bool time_stamp;
    bool pinning;
    std::int64_t counter_frequency;
    std::int64_t step_per_read;
    std::int64_t expected_frequency;
    char expected_clock;  // 's' time stamp, 'p' performance counter, 't' tick count
  };
  // The time stamp wins if it works and the thread can be bound to a processor, then the
  // performance counter, then the tick count at 1000 per second. A time stamp that cannot be
  // measured against a running counter gets the fallback frequency.
  const Case cases[] = {
      {"measured time stamp", true, true, 1'000'000'000, 1, 3'000'000'000, 's'},
      {"time stamp faults", false, true, 1'000'000'000, 1, 1'000'000'000, 'p'},
      {"thread cannot be bound", true, false, 1'000'000'000, 1, 1'000'000'000, 'p'},
      {"counter stands still", true, true, 1'000'000'000, 0, CpuClock::fallback_frequency, 's'},
      {"no performance counter", true, true, 0, 1, CpuClock::fallback_frequency, 's'},
      {"nothing but the tick count", false, true, 0, 1, 1000, 't'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeClock clock;
    clock.has_time_stamp = c.time_stamp;
    clock.pinning_works = c.pinning;
    clock.frequency = c.counter_frequency;
    clock.step_per_read = c.step_per_read;
    clock.milliseconds = 777;
    EXPECT_EQ(profile_frequency(), c.expected_frequency);
    EXPECT_EQ(clock.pinned_processor, 0);
    // Stops time, so that the read inside profile_ticks does not move it past the value computed
    // next.
    clock.step_per_read = 0;
    const std::int64_t expected_ticks = c.expected_clock == 's'   ? clock.now * clock.stamps_per_tick
                                        : c.expected_clock == 'p' ? clock.now
                                                                  : 777;
    EXPECT_EQ(profile_ticks(), expected_ticks);
  }
}

TEST(ProfileClock, TicksToMillisecondsUseTheKeptFrequency) {
  test::FakeClock clock;
  clock.frequency = 1'000'000;
  // At 1,000,000 ticks a second, 2500 ticks are 2.5 ms.
  EXPECT_DOUBLE_EQ(profile_ticks_to_ms(2500), 2.5);
  clock.frequency = 10;  // asked once: later changes do not count
  EXPECT_DOUBLE_EQ(profile_ticks_to_ms(-1000), -1.0);
}

TEST(ProfileClock, PlatformClockRunsForward) {
  const std::int64_t first = profile_ticks();
  EXPECT_GT(profile_frequency(), 0);
  // Two reads may fall on the same tick, so equality is allowed.
  EXPECT_LE(first, profile_ticks());
}

}  // namespace
}  // namespace nurax
