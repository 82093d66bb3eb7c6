// Float-to-integer conversion that stays defined for values out of range,
// for numbers that come from stored data.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace nurax::math {

// Truncates toward zero; values beyond the range give its nearest end and
// not-a-number gives 0.
inline std::int32_t saturated_int32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace nurax::math
