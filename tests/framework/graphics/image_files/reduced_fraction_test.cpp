/*
 * Checks that a fraction is stored in lowest terms, with both parts divided by their greatest
 * common divisor: 1920:1080 divided by 120 is 16:9. Zero parts and the smallest integer are the
 * edge cases.
 */
#include "framework/graphics/image_files/reduced_fraction.h"

#include <gtest/gtest.h>

#include <climits>

namespace Lark {
namespace {

TEST(ReducedFraction, KeepsLowestTerms) {
  EXPECT_EQ(ReducedFraction().mNumerator, 1);
  EXPECT_EQ(ReducedFraction().mDenominator, 1);
  struct Case {
    std::int32_t numerator, denominator, reducedNumerator, reducedDenominator;
  };
  const Case cases[] = {
      {800, 600, 4, 3},
      {1920, 1080, 16, 9},
      {7, 5, 7, 5},
      {0, 5, 0, 1},
      {5, 0, 1, 0},
      {0, 0, 1, 1},                // no divisor: stays 1:1
      {INT_MIN, INT_MIN, -1, -1},  // the divisor 2^31 does not overflow
  };
  for (const Case& c : cases) {
    // Each case starts from a new 1:1 fraction, so the 0:0 case cannot show the result of the case
    // before it.
    ReducedFraction fraction;
    fraction.Set(c.numerator, c.denominator);
    EXPECT_EQ(fraction.mNumerator, c.reducedNumerator) << c.numerator << ":" << c.denominator;
    EXPECT_EQ(fraction.mDenominator, c.reducedDenominator) << c.numerator << ":" << c.denominator;
  }
}

}  // namespace
}  // namespace Lark
