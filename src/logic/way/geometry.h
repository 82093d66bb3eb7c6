// Small inline helpers of the path geometry: unit vectors, angles and headings
// as the ways measure them, and the fold of a difference into a half turn.
#pragma once

#include <cmath>

#include "foundation/point2.h"
#include "logic/way/angle.h"

namespace nurax::ob::logic {

// The vector scaled to length 1; a zero vector stays zero.
inline math::Point2<float> unit(math::Point2<float> v) {
  const float length = math::length(v);
  return length > 0.0f ? v * (1.0f / length) : v;
}

// Angles as the ways measure them: from the +y axis towards +x.
inline float angle_of(math::Point2<float> v) { return std::atan2(v.x, v.y); }
inline math::Point2<float> heading(float angle) { return {std::sin(angle), std::cos(angle)}; }

// Folds an angle difference into (-pi, pi].
inline float fold_half_turn(float a) {
  while (a > pi) a -= two_pi;
  while (a <= -pi) a += two_pi;
  return a;
}

}  // namespace nurax::ob::logic
