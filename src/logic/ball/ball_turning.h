// The turning rule behind Ball::turn_to_path, worked on plain angles.
#pragma once

#include <cmath>

#include "logic/way/angle.h"

namespace nurax::ob::logic {

// The angle half a turn away, for angles within a half turn of 0.
inline float opposite_angle(float angle) { return angle > 0.0f ? angle - pi : angle + pi; }

// turn_towards_path for a piece that does not face its target yet.
bool turn_towards_path_stepped(float path_angle, float max_step, float& direction, float& roll_sign);

// Turns a piece's direction towards the path angle by at most max_step
// radians. A piece facing backwards (roll_sign < 0) aims at the opposite
// angle; when the path turned by more than a quarter turn the piece flips
// its facing instead of turning that far. True when direction reached the
// target. Nearly every piece rolls on facing its target already, every
// step, so that case is inline: it takes the target as the full rule would.
inline bool turn_towards_path(float path_angle, float max_step, float& direction, float& roll_sign) {
  const float target = roll_sign < 0.0f ? opposite_angle(path_angle) : path_angle;
  if (target == direction && max_step >= 0.0f && std::fabs(target) <= pi) {
    direction = target;
    return true;
  }
  return turn_towards_path_stepped(path_angle, max_step, direction, roll_sign);
}

}  // namespace nurax::ob::logic
