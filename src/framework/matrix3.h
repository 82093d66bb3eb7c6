// A 2-D affine transform as a 3x3 float matrix, stored row by row: a point
// (x, y) maps to (m[0][0]x + m[0][1]y + m[0][2], m[1][0]x + m[1][1]y + m[1][2]).
// Translate, Rotate and Scale pre-multiply, so each acts after what the
// matrix already does.
#pragma once

#include "framework/vector.h"

namespace Lark {

class Matrix3 {
 public:
  // The identity.
  Matrix3() = default;

  void LoadIdentity();
  // this * other, each element summed in float from the first term on.
  Matrix3 operator*(const Matrix3& other) const;
  Vector2 TransformPoint(const Vector2& point) const;
  Vector3 TransformVector3(const Vector3& vector) const;
  void Translate(float tx, float ty);
  // A positive angle turns counter-clockwise on a screen whose y points down.
  void Rotate(float angle);
  void Scale(float sx, float sy);

  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

}  // namespace Lark
