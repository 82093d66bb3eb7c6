// Row-major 4x4 matrices and 4-component vectors of the animation system.
// Points are row vectors multiplied on the left (p' = p × M), translation in
// row 3, and A × B applies A first.
#pragma once

#include "foundation/math/matrix33.h"
#include "foundation/math/vector3.h"

namespace nurax::math {

struct Vector4;

struct Matrix4 {
  // m[r][c]: the c-th value of row r. A new matrix is all zeros.
  float m[4][4]{};

  void set_identity() {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }
  }
  static Matrix4 identity() {
    Matrix4 result;
    result.set_identity();
    return result;
  }

  friend Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 result;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        result.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
      }
    }
    return result;
  }
  // Row by row in place: row i of the product needs only row i of this.
  Matrix4& operator*=(const Matrix4& other) {
    const Matrix4 b = other;  // `other` may be this matrix
    for (auto& row : m) {
      const float r0 = row[0];
      const float r1 = row[1];
      const float r2 = row[2];
      const float r3 = row[3];
      for (int j = 0; j < 4; ++j) row[j] = r0 * b.m[0][j] + r1 * b.m[1][j] + r2 * b.m[2][j] + r3 * b.m[3][j];
    }
    return *this;
  }

  // this = this × T(t), T(t) the identity with row 3 = (t.x, t.y, t.z, 1).
  void translate(const Vector3<float>& t) {
    for (auto& row : m) {
      row[0] += t.x * row[3];
      row[1] += t.y * row[3];
      row[2] += t.z * row[3];
    }
  }

  // this = this × diag(s): column k of every row times the k-th component.
  void scale(const Vector4& s);
  // The same product written as a full 4x4 product with diag(s).
  void multiply_diagonal(const Vector4& s);

  // this = this × R', R' holding R in its upper 3x3 part and 1 at (3, 3):
  // the first three values of every row times R; column 3 stays.
  void rotate(const Matrix33& r) {
    for (auto& row : m) {
      const float x = row[0];
      const float y = row[1];
      const float z = row[2];
      for (int c = 0; c < 3; ++c) row[c] = x * r.m[0][c] + y * r.m[1][c] + z * r.m[2][c];
    }
  }

  // this = R' × other: rows 0 to 2 are R × (rows 0 to 2 of other), row 3 is
  // other's row 3. `other` may be this matrix.
  void pre_rotate(const Matrix33& r, const Matrix4& other) {
    Matrix4 result;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        result.m[i][j] = r.m[i][0] * other.m[0][j] + r.m[i][1] * other.m[1][j] + r.m[i][2] * other.m[2][j];
      }
    }
    for (int j = 0; j < 4; ++j) result.m[3][j] = other.m[3][j];
    *this = result;
  }

  // this = T(t) × other: rows 0 to 2 are other's, row 3 is
  // t.x × row 0 + t.y × row 1 + t.z × row 2 + row 3. `other` may be this.
  void pre_translate(const Vector3<float>& t, const Matrix4& other) {
    float row3[4];
    for (int j = 0; j < 4; ++j) {
      row3[j] = t.x * other.m[0][j] + t.y * other.m[1][j] + t.z * other.m[2][j] + other.m[3][j];
    }
    if (&other != this) *this = other;
    for (int j = 0; j < 4; ++j) m[3][j] = row3[j];
  }

  friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// Four components; w = 1 for points. Callers also keep float rectangles in
// it (left, top, right, bottom).
struct Vector4 {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z) : x(x), y(y), z(z), w(1) {}
  constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  constexpr explicit Vector4(const Point3<float>& p) : x(p.x), y(p.y), z(p.z), w(1) {}

  // v = v × M with all four components: w takes part and may change.
  Vector4& operator*=(const Matrix4& matrix) {
    const auto& a = matrix.m;
    *this = Vector4(
        x * a[0][0] + y * a[1][0] + z * a[2][0] + w * a[3][0], x * a[0][1] + y * a[1][1] + z * a[2][1] + w * a[3][1],
        x * a[0][2] + y * a[1][2] + z * a[2][2] + w * a[3][2], x * a[0][3] + y * a[1][3] + z * a[2][3] + w * a[3][3]);
    return *this;
  }

  friend constexpr bool operator==(const Vector4&, const Vector4&) = default;
};

inline void Matrix4::scale(const Vector4& s) {
  for (auto& row : m) {
    row[0] *= s.x;
    row[1] *= s.y;
    row[2] *= s.z;
    row[3] *= s.w;
  }
}

inline void Matrix4::multiply_diagonal(const Vector4& s) {
  Matrix4 diagonal;
  diagonal.m[0][0] = s.x;
  diagonal.m[1][1] = s.y;
  diagonal.m[2][2] = s.z;
  diagonal.m[3][3] = s.w;
  *this *= diagonal;
}

// The inverse by Crout's LU decomposition with implicit partial pivoting. A
// pivot of exactly 0 becomes 1.0e-20 and a row of zeros is scaled by 1, so
// a singular matrix gives large values instead of a failure (values beyond
// the float range still become infinite). `result` may be `matrix`.
void inverse(const Matrix4& matrix, Matrix4& result);

// (p.x, p.y, p.z) × the upper 3x3 part of M plus the first three values of
// row 3; no division by w.
template <template <class> class V>
V<float> transform_point(const V<float>& p, const Matrix4& matrix) {
  const auto& a = matrix.m;
  return {p.x * a[0][0] + p.y * a[1][0] + p.z * a[2][0] + a[3][0],
          p.x * a[0][1] + p.y * a[1][1] + p.z * a[2][1] + a[3][1],
          p.x * a[0][2] + p.y * a[1][2] + p.z * a[2][2] + a[3][2]};
}

template <template <class> class V>
void transform_point_in_place(V<float>& p, const Matrix4& matrix) {
  p = transform_point(p, matrix);
}

}  // namespace nurax::math
