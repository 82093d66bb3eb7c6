/*
 * Drives a stopwatch with a fake clock through stop, resume and restart, and checks the
 * milliseconds it reports. The clock is set up before the watch, which starts running as soon as
 * it is built.
 */
#include "foundation/profile/stopwatch.h"

#include <gtest/gtest.h>

#include "fake_clock.h"

namespace nurax {
namespace {

TEST(Stopwatch, RunsStopsAndResumes) {
  test::FakeClock clock;
  Stopwatch watch;
  clock.advance_ms(1500);
  EXPECT_EQ(watch.elapsed_ms(), 1500u);
  watch.stop();
  watch.stop();  // a second stop keeps the first time
  clock.advance_ms(1000);
  EXPECT_EQ(watch.elapsed_ms(), 1500u);
  watch.resume();
  clock.advance_ms(250);
  EXPECT_EQ(watch.elapsed_ms(), 1750u);
  EXPECT_EQ(watch.total_ms(), 1750u);
  EXPECT_FALSE(watch.is_stopped());
}

TEST(Stopwatch, RestartKeepsRunningOrStopped) {
  test::FakeClock clock;
  clock.now = 10'000'000;
  Stopwatch watch;
  watch.stop();
  watch.restart(2'000'000);  // two seconds of ticks
  EXPECT_TRUE(watch.is_stopped());
  clock.advance_ms(500);
  EXPECT_EQ(watch.elapsed_ms(), 2000u);
  watch.resume();
  clock.advance_ms(500);
  EXPECT_EQ(watch.elapsed_ms(), 2500u);
  watch.restart();
  EXPECT_EQ(watch.elapsed_ms(), 0u);
}

TEST(Stopwatch, TickCountWithoutPerformanceCounter) {
  test::FakeClock clock;
  // Without a counter the watch falls back to the millisecond clock, so its frequency is 1000.
  clock.frequency = 0;
  clock.milliseconds = 5;
  EXPECT_EQ(Stopwatch::frequency(), 1000);
  Stopwatch watch;
  clock.milliseconds = 1005;
  EXPECT_EQ(watch.elapsed_ms(), 1000u);
}

TEST(Stopwatch, MonthsOfNanosecondsDoNotOverflow) {
  test::FakeClock clock;
  clock.frequency = 1'000'000'000;
  Stopwatch watch;
  watch.stop();
  const std::int64_t days_200 = 200LL * 86'400 * 1'000'000'000;
  watch.restart(days_200 + 1'500'000);
  // The span is about 1.7e16 ticks; multiplying by 1000 before dividing would pass the signed
  // 64-bit limit of 9.2e18. The extra 1.5 ms is cut to 1.
  EXPECT_EQ(watch.elapsed_ms(), 200ULL * 86'400'000 + 1);
}

}  // namespace
}  // namespace nurax
