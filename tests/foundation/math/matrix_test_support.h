// Matrix comparisons and builders for the tests of the math types and their users.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/math/matrix4.h"

namespace nurax::math::test {

inline ::testing::AssertionResult matrices_near(const math::Matrix4& a, const math::Matrix4& b,
                                                float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!(std::fabs(a.m[r][c] - b.m[r][c]) <= tolerance)) {
        return ::testing::AssertionFailure() << "at (" << r << ", " << c << "): " << a.m[r][c] << " vs " << b.m[r][c];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline math::Matrix4 translation(float x, float y, float z) {
  math::Matrix4 m = math::Matrix4::identity();
  m.translate({x, y, z});
  return m;
}

}  // namespace nurax::math::test
