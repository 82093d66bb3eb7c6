/*
 * Writes each matrix out entry by entry, with signs for row vectors: the transpose of the
 * column-vector form.
 */
#include "foundation/math/matrix33.h"

#include <cmath>

namespace nurax::math {

void rotation_matrix3(const Vector3<float>& axis, float angle, Matrix33& result) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // Guards the divisions below; squares that underflow to zero also land here.
  if (length == 0.0f) {
    result = Matrix33{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    return;
  }
  const float x = axis.x / length;
  const float y = axis.y / length;
  const float z = axis.z / length;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float k = 1.0f - c;
  // A quarter turn about (0, 0, 1) has c = 0, s = 1 and k = 1, so row 0 becomes (0, 1, 0), up to
  // rounding.
  result = Matrix33{{{c + k * x * x, k * x * y + s * z, k * x * z - s * y},
                     {k * x * y - s * z, c + k * y * y, k * y * z + s * x},
                     {k * x * z + s * y, k * y * z - s * x, c + k * z * z}}};
}

void quaternion_matrix3(const Quaternion<float>& q, Matrix33& result) {
  const float x = q.x;
  const float y = q.y;
  const float z = q.z;
  const float w = q.w;
  // For q = (0, 0, 1, 0), a half turn, the diagonal is -1, -1, 1.
  result = Matrix33{{{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
                     {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
                     {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}}};
}

}  // namespace nurax::math
