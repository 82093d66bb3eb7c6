#include "framework/app/performance_timer.h"

#include <gtest/gtest.h>

#include "foundation/fake_clock.h"

namespace Lark {
namespace {

TEST(PerformanceTimer, MeasuresMillisecondsWhileRunningAndKeepsThemWhenStopped) {
  nurax::test::FakeClock clock;
  PerformanceTimer timer;
  EXPECT_EQ(timer.GetDuration(), 0.0);
  timer.Stop();  // never started: nothing to keep
  EXPECT_EQ(timer.GetDuration(), 0.0);

  timer.Start();
  clock.now += 1'500'250;  // 1500.25 ms at a million ticks a second
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 1500.25);
  clock.advance_ms(500);
  timer.Stop();
  clock.advance_ms(700);
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 2000.25);

  timer.Start();  // starts afresh
  clock.advance_ms(3);
  EXPECT_DOUBLE_EQ(timer.GetDuration(), 3.0);
}

}  // namespace
}  // namespace Lark
