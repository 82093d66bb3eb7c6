// A three-value vector template, which the simulation uses as its speed triple.
#pragma once

namespace nurax::math {

// Three values; the simulation reads a Vector3<float> as a speed triple:
// x = speed (signed, ahead along the path), y = max_speed, z = acceleration.
template <class T>
struct Vector3 {
  T x{};
  T y{};
  T z{};

  constexpr Vector3() = default;
  constexpr Vector3(T x, T y, T z) : x(x), y(y), z(z) {}

  constexpr void set_zero() { x = y = z = T{}; }

  // Takes max_speed and acceleration from t; the speed stays.
  constexpr void take_limits(const Vector3& t) {
    y = t.y;
    z = t.z;
  }

  // Whether a and b have the same max_speed and acceleration (speed not compared).
  static constexpr bool same_limits(const Vector3& a, const Vector3& b) { return a.y == b.y && a.z == b.z; }

  constexpr void scale(T f) {
    x *= f;
    y *= f;
    z *= f;
  }

  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace nurax::math
