/*
 * Builds the matrices that take a row vector from the world to the view, to projection space and
 * on to a viewport rectangle. look_at reduces to look_along, which makes three perpendicular unit
 * axes; the other functions fill their matrices directly. They assign only some entries and count
 * on a new Matrix4 holding zeros in the rest. Both projections put depth 0 at near and 1 at far.
 */
#include "a3d/objects/camera_matrices.h"

#include <cmath>

namespace nurax::math {

namespace {

// Below this the up vector counts as parallel to the view direction.
constexpr float parallel_tolerance = 1.1920929e-7f;

float dot(const Vector3<float>& a, const Vector3<float>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3<float> cross(const Vector3<float>& a, const Vector3<float>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float length(const Vector3<float>& v) { return std::sqrt(dot(v, v)); }

Vector3<float> divided(const Vector3<float>& v, float d) { return {v.x / d, v.y / d, v.z / d}; }

}  // namespace

// A quarter turn in the xy plane gives a right angle: (3, 4, 0) becomes (4, -3, 0) / 5 = (0.8,
// -0.6, 0). On the z axis that would be zero, so the turn is made in the yz plane: (0, 0, 2) gives
// (0, 1, 0).
Vector3<float> perpendicular(const Vector3<float>& v) {
  if (v.x != 0 || v.y != 0) {
    const Vector3<float> p(v.y, -v.x, 0);
    return divided(p, length(p));
  }
  if (v.z == 0) return {};
  const Vector3<float> p(0, v.z, -v.y);
  return divided(p, length(p));
}

Matrix4 look_along(const Vector3<float>& eye, const Vector3<float>& direction, const Vector3<float>& up) {
  const float direction_length = length(direction);
  const Vector3<float> z = direction_length == 0 ? Vector3<float>(0, 0, 1) : divided(direction, direction_length);
  Vector3<float> u = up;
  if (std::fabs(std::fabs(dot(u, z)) - 1.0f) < parallel_tolerance) u = perpendicular(u);
  Vector3<float> side = cross(u, z);
  // An up along the view (not of unit length) or zero leaves no side
  // direction: any perpendicular of the view gives one.
  if (length(side) == 0) side = cross(perpendicular(z), z);
  const Vector3<float> x = divided(side, length(side));
  const Vector3<float> forward_up = cross(z, x);
  const Vector3<float> y = divided(forward_up, length(forward_up));

  Matrix4 m;
  // The axes go into the columns, so a row vector times m yields its dot product with each axis.
  m.m[0][0] = x.x;
  m.m[0][1] = y.x;
  m.m[0][2] = z.x;
  m.m[1][0] = x.y;
  m.m[1][1] = y.y;
  m.m[1][2] = z.y;
  m.m[2][0] = x.z;
  m.m[2][1] = y.z;
  m.m[2][2] = z.z;
  // The last row moves the eye to the origin: looking along +z from (0, 0, -5), the z entry is 5,
  // so the world's origin lies 5 ahead.
  m.m[3][0] = -dot(x, eye);
  m.m[3][1] = -dot(y, eye);
  m.m[3][2] = -dot(z, eye);
  m.m[3][3] = 1;
  return m;
}

Matrix4 look_at(const Vector3<float>& eye, const Vector3<float>& target, const Vector3<float>& up) {
  return look_along(eye, {target.x - eye.x, target.y - eye.y, target.z - eye.z}, up);
}

Matrix4 perspective_fov(float near, float far, float fov, float aspect) {
  const float s = 1.0f / std::tan(fov / 2);
  Matrix4 m;
  m.m[0][0] = s;
  // At a fov of pi / 2, s is 1; an aspect of 2 doubles the y scale, so half as much height as
  // width is seen.
  m.m[1][1] = s * aspect;
  // With near 1 and far 101 the depth entries are 1.01 and -1.01: z = 1 gives 0, and z = 101 gives
  // 101, which the division by w = z turns into 1.
  m.m[2][2] = far / (far - near);
  m.m[2][3] = 1;
  m.m[3][2] = -near * far / (far - near);
  return m;
}

Matrix4 orthographic(float near, float far, float width, float height) {
  Matrix4 m;
  m.m[0][0] = 2 / width;
  m.m[1][1] = 2 / height;
  m.m[2][2] = 1 / (far - near);
  m.m[3][2] = -near / (far - near);
  m.m[3][3] = 1;
  return m;
}

Matrix4 viewport_matrix(float x, float y, float w, float h, float zmin, float zmax) {
  Matrix4 m;
  m.m[0][0] = w / 2;
  m.m[1][1] = h / 2;
  m.m[2][2] = zmax - zmin;
  // With x = 100 and w = 800, -1 lands on 100 and 1 on 900.
  m.m[3][0] = x + w / 2;
  m.m[3][1] = y + h / 2;
  m.m[3][2] = zmin;
  m.m[3][3] = 1;
  return m;
}

}  // namespace nurax::math
