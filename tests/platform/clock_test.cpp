#include "platform/clock.h"

#include <gtest/gtest.h>

namespace nurax::platform {
namespace {

TEST(PlatformClock, TickCountIsThePerformanceCounterInMilliseconds) {
  const std::int64_t before = performance_counter();
  const std::uint32_t ticks = tick_count();
  const std::int64_t after = performance_counter();
  EXPECT_LE(before, after);
  const auto ms = [](std::int64_t ns) { return static_cast<std::uint32_t>(ns / (performance_frequency / 1000)); };
  // The same clock, so the tick count lies between the two readings
  // (modulo the 32-bit wrap, which these differences survive).
  EXPECT_LE(ticks - ms(before), ms(after) - ms(before));
}

TEST(PlatformClock, TimeStampNeverRunsBackwardsWhereReadable) {
  std::int64_t first = -1;
  if (!read_time_stamp(first)) {
    EXPECT_EQ(first, -1) << "a failed read leaves the value alone";
    GTEST_SKIP() << "no usable time-stamp counter here";
  }
  std::int64_t second = 0;
  ASSERT_TRUE(read_time_stamp(second));
  EXPECT_LE(first, second);
}

}  // namespace
}  // namespace nurax::platform
