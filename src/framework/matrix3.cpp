/*
 * Builds 2-D transforms and applies them to points and vectors. Each change makes an elementary
 * matrix with Make and multiplies it onto the left of the current one, so calls act on a point in
 * the order they were made. Translate(10, 0) then Scale(2, 2) takes (1, 0) to (22, 0).
 */
#include "framework/matrix3.h"

#include <cmath>

namespace Lark {

namespace {

Matrix3 Make(float a00, float a01, float a02, float a10, float a11, float a12) {
  Matrix3 result;
  result.LoadIdentity();
  result.m[0][0] = a00;
  result.m[0][1] = a01;
  result.m[0][2] = a02;
  result.m[1][0] = a10;
  result.m[1][1] = a11;
  result.m[1][2] = a12;
  return result;
}

}  // namespace

void Matrix3::LoadIdentity() {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) m[row][column] = row == column ? 1.0f : 0.0f;
  }
}

// Sums into a separate result, so neither operand changes while its elements are still being read.
Matrix3 Matrix3::operator*(const Matrix3& other) const {
  Matrix3 result;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += m[i][k] * other.m[k][j];
      result.m[i][j] = sum;
    }
  }
  return result;
}

// Treats the point as having a third coordinate of 1, which brings in the translation column; the
// bottom row is not read.
Vector2 Matrix3::TransformPoint(const Vector2& point) const {
  return Vector2(m[0][0] * point.x + m[0][1] * point.y + m[0][2], m[1][0] * point.x + m[1][1] * point.y + m[1][2]);
}

Vector3 Matrix3::TransformVector3(const Vector3& vector) const {
  return Vector3(m[0][0] * vector.x + m[0][1] * vector.y + m[0][2] * vector.z,
                 m[1][0] * vector.x + m[1][1] * vector.y + m[1][2] * vector.z,
                 m[2][0] * vector.x + m[2][1] * vector.y + m[2][2] * vector.z);
}

void Matrix3::Translate(float tx, float ty) { *this = Make(1, 0, tx, 0, 1, ty) * *this; }

// At a quarter turn c is 0 and s is 1, so (1, 0) goes to (0, -1).
void Matrix3::Rotate(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  *this = Make(c, s, 0, -s, c, 0) * *this;
}

void Matrix3::Scale(float sx, float sy) { *this = Make(sx, 0, 0, 0, sy, 0) * *this; }

}  // namespace Lark
