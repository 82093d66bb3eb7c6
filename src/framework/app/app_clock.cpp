#include "framework/app/app_clock.h"

#include <chrono>
#include <thread>

#include "foundation/profile/profile_clock.h"

namespace Lark {

std::uint32_t AppClock::TimeGetTime() {
  const std::int64_t ticks = nurax::performance_ticks();
  const std::int64_t frequency = nurax::performance_ticks_frequency();
  // Split so that a long uptime cannot overflow the product.
  const std::int64_t ms = ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
  return static_cast<std::uint32_t>(ms);
}

void AppClock::Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace Lark
