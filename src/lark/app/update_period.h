// The update period in milliseconds from the "app/@dt" setting in seconds.
#pragma once

#include <cstdint>

namespace nurax::lark {

// Rounded to the nearest millisecond and never below 1 (0.032 gives 32,
// 0.0004 gives 1).
std::int64_t update_period_ms(float dt_seconds);

}  // namespace nurax::lark
