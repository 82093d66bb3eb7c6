#include "foundation/math/quaternion.h"

#include <cmath>

namespace nurax::math {

namespace {

// Where the sine ratios lose precision and a linear blend takes over.
constexpr float slerp_linear_threshold = 0.01f;

}  // namespace

Quaternion<float> slerp(const Quaternion<float>& a, const Quaternion<float>& b, float f) {
  float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  Quaternion<float> e = b;
  if (c < 0.0f) {
    c = -c;
    e = -b;
  }
  float k0 = 1.0f - f;
  float k1 = f;
  if (1.0f - c > slerp_linear_threshold) {
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    k0 = std::sin((1.0f - f) * theta) / s;
    k1 = std::sin(f * theta) / s;
  }
  return {k0 * a.x + k1 * e.x, k0 * a.y + k1 * e.y, k0 * a.z + k1 * e.z, k0 * a.w + k1 * e.w};
}

}  // namespace nurax::math
