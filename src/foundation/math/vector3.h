// Three-component vectors and points of the animation system, and the
// per-component blend the morph renderer uses on positions.
#pragma once

namespace nurax::math {

template <class T>
struct Vector3 {
  T x{};
  T y{};
  T z{};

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
