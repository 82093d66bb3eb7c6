// Two-component points and vectors, shared by every layer: the simulation's
// positions (Point2<float>) and the controls' positions (Point2<int>).
#pragma once

#include <cmath>

namespace nurax::math {

template <class T>
struct Point2 {
  T x{};
  T y{};

  constexpr Point2() = default;
  constexpr Point2(T x, T y) : x(x), y(y) {}

  constexpr Point2& operator+=(const Point2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Point2& operator-=(const Point2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // The factor comes by value, so p *= p.x scales both components by the old x.
  constexpr Point2& operator*=(T f) {
    x *= f;
    y *= f;
    return *this;
  }

  // The left operand is copied in and changed in place, so the caller's point stays as it was.
  friend constexpr Point2 operator+(Point2 a, const Point2& b) { return a += b; }
  friend constexpr Point2 operator-(Point2 a, const Point2& b) { return a -= b; }
  friend constexpr Point2 operator-(const Point2& a) { return {-a.x, -a.y}; }
  friend constexpr Point2 operator*(Point2 a, T f) { return a *= f; }
  friend constexpr Point2 operator*(T f, Point2 a) { return a *= f; }
  friend constexpr bool operator==(const Point2&, const Point2&) = default;
};

// Zero for vectors at right angles: (3, 4) and (-4, 3) give -12 + 12.
template <class T>
constexpr T dot(const Point2<T>& a, const Point2<T>& b) {
  return a.x * b.x + a.y * b.y;
}

template <class T>
constexpr T length_squared(const Point2<T>& a) {
  return dot(a, a);
}

// With an int T the root is cut to a whole number: (1, 1) gives 1.
template <class T>
T length(const Point2<T>& a) {
  return std::sqrt(length_squared(a));
}

// Either order of the points gives the same result, since squaring drops the sign.
template <class T>
T distance(const Point2<T>& a, const Point2<T>& b) {
  return length(b - a);
}

}  // namespace nurax::math
