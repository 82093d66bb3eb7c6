// The matrices of an animation camera (row vectors, left-handed): view from
// an eye and a direction, perspective and orthographic projections, and the
// viewport mapping.
#pragma once

#include "foundation/math/matrix4.h"
#include "foundation/math/vector3.h"

namespace nurax::math {

// (v.y, −v.x, 0) normalised when v.x or v.y is not 0; otherwise
// (0, v.z, −v.y) normalised, or zero for a zero vector.
Vector3<float> perpendicular(const Vector3<float>& v);

// The view looking from `eye` along `direction`, `up` choosing the roll. An
// up that is parallel to the direction or zero gives way to a perpendicular
// of the direction, and a zero direction looks along +z: the matrix never
// holds not-a-numbers for finite arguments.
Matrix4 look_along(const Vector3<float>& eye, const Vector3<float>& direction, const Vector3<float>& up);
Matrix4 look_at(const Vector3<float>& eye, const Vector3<float>& target, const Vector3<float>& up);

// `fov` is the horizontal field of view in radians; `aspect` width / height.
Matrix4 perspective_fov(float near, float far, float fov, float aspect);
Matrix4 orthographic(float near, float far, float width, float height);
// Maps projection space onto the rectangle (x, y, w, h) and depth onto
// zmin..zmax.
Matrix4 viewport_matrix(float x, float y, float w, float h, float zmin, float zmax);

}  // namespace nurax::math
