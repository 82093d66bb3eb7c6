// Float vectors of the drawing calls.
#pragma once

namespace Lark {

class Vector2 {
 public:
  constexpr Vector2() = default;
  constexpr Vector2(float x, float y) : x(x), y(y) {}
  // Equality compares the floats exactly, with no tolerance: 0 equals -0, and a vector that holds
  // a NaN is unequal even to itself.
  friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

  float x = 0;
  float y = 0;
};

class Vector3 {
 public:
  constexpr Vector3() = default;
  constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
  friend constexpr bool operator==(const Vector3&, const Vector3&) = default;

  float x = 0;
  float y = 0;
  float z = 0;
};

}  // namespace Lark
