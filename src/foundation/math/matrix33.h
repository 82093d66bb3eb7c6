// 3x3 rotation matrices for row vectors, built from an axis and an angle or
// from a quaternion.
#pragma once

#include "foundation/math/quaternion.h"
#include "foundation/math/vector3.h"

namespace nurax::math {

// Row-major: m[r][c].
struct Matrix33 {
  float m[3][3]{};
};

// The rotation by `angle` radians about `axis`; the identity for a zero
// axis. With row vectors, a positive angle about (0, 0, 1) turns x towards y.
void rotation_matrix3(const Vector3<float>& axis, float angle, Matrix33& result);

// The rotation of q = (axis × sin(θ/2), cos(θ/2)); q is used as it is, so a
// quaternion that is not of unit length also scales.
void quaternion_matrix3(const Quaternion<float>& q, Matrix33& result);

}  // namespace nurax::math
