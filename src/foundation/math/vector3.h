// Three-component vectors and points (the animation system's, and the
// simulation's speed triples), and the per-component blend of positions.
#pragma once

namespace nurax::math {

// Three values. The simulation reads a Vector3<float> as a speed triple:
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

// A position; stored and transformed like a Vector3.
template <class T>
struct Point3 {
  T x{};
  T y{};
  T z{};

  friend constexpr bool operator==(const Point3&, const Point3&) = default;
};

// a × (1 − t) + b × t, in this form: the track blends use a + (b − a) × t,
// which differs in the last bit.
constexpr float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

template <template <class> class V>
constexpr V<float> lerp(const V<float>& a, const V<float>& b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

}  // namespace nurax::math
