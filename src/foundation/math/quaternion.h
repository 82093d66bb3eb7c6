// Quaternions of the animation system, stored x, y, z, w (w the scalar
// part; the identity rotation is (0, 0, 0, 1)), and the blend the rotation
// tracks use.
#pragma once

#include <cmath>

namespace nurax::math {

template <class T>
struct Quaternion {
  T x{};
  T y{};
  T z{};
  T w{};

  // Divides each component by the length of the four (no guard: a zero
  // quaternion gives not-a-numbers).
  void normalize() {
    const T length = std::sqrt(x * x + y * y + z * z + w * w);
    x /= length;
    y /= length;
    z /= length;
    w /= length;
  }

  friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

template <class T>
constexpr Quaternion<T> conjugate(const Quaternion<T>& q) {
  return {-q.x, -q.y, -q.z, q.w};
}

template <class T>
constexpr Quaternion<T> operator-(const Quaternion<T>& q) {
  return {-q.x, -q.y, -q.z, -q.w};
}

// Blends a towards b by f along the shorter arc. Below the threshold of
// 1 − dot ≤ 0.01 the blend is linear; the result is not normalised.
Quaternion<float> slerp(const Quaternion<float>& a, const Quaternion<float>& b, float f);

}  // namespace nurax::math
