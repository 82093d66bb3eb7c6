// Lark::ReducedFraction: a ratio kept in lowest terms, as the application
// compares its window's shape with 4:3.
#pragma once

#include <cstdint>

namespace Lark {

class ReducedFraction {
 public:
  // Both divided by their greatest common divisor; 0:0 gives 1:1.
  void Set(std::int32_t numerator, std::int32_t denominator);

  bool operator==(const ReducedFraction&) const = default;

  std::int32_t mNumerator = 1;
  std::int32_t mDenominator = 1;
};

}  // namespace Lark
