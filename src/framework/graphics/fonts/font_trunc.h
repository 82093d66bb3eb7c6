// Scaled font metrics become pixels by truncation toward zero, held within
// int's range so that outsized descriptor values cannot overflow.
#pragma once

#include <algorithm>
#include <climits>

namespace Lark {

inline int TruncFontValue(double value) {
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace Lark
