#include "lark/app/update_period.h"

#include <algorithm>
#include <cmath>

namespace nurax::lark {

namespace {

// A period of a day is more than any sane setting; it also keeps the
// conversion defined for absurd values.
constexpr double longest_period_ms = 86'400'000.0;

}  // namespace

std::int64_t update_period_ms(float dt_seconds) {
  double ms = static_cast<double>(dt_seconds) * 1000.0 + 0.5;
  if (!std::isfinite(ms)) ms = 0;
  ms = std::clamp(ms, 0.0, longest_period_ms);
  return std::max<std::int64_t>(static_cast<std::int64_t>(ms), 1);
}

}  // namespace nurax::lark
