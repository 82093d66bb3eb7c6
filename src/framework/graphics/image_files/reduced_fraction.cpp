#include "framework/graphics/image_files/reduced_fraction.h"

#include <numeric>

namespace Lark {

void ReducedFraction::Set(std::int32_t numerator, std::int32_t denominator) {
  // In 64 bits: the divisor of INT32_MIN and 0 does not fit 32.
  const std::int64_t divisor = std::gcd(std::int64_t{numerator}, std::int64_t{denominator});
  if (divisor == 0) {
    mNumerator = 1;
    mDenominator = 1;
    return;
  }
  mNumerator = static_cast<std::int32_t>(numerator / divisor);
  mDenominator = static_cast<std::int32_t>(denominator / divisor);
}

}  // namespace Lark
