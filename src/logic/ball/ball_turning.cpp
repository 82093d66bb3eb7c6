/*
 * Works on the signed difference d, folded into a half turn, so that both the step and the flip go
 * the shorter way round.
 */
#include "logic/ball/ball_turning.h"

#include <cmath>

#include "logic/chain/speed_triple.h"
#include "logic/way/angle.h"

namespace nurax::ob::logic {

bool turn_towards_path_stepped(float path_angle, float max_step, float& direction, float& roll_sign) {
  float target = roll_sign < 0.0f ? opposite_angle(path_angle) : path_angle;
  float d = target - direction;
  if (std::fabs(d) > pi) d = d <= 0.0f ? d + two_pi : d - two_pi;
  // With direction 0, roll_sign 1 and path_angle 2.5, the target becomes 2.5 - pi, about -0.64,
  // and d the same.
  if (std::fabs(d) > half_pi) {
    roll_sign = -roll_sign;
    target = opposite_angle(target);
    d = d > 0.0f ? d - pi : d + pi;
  }
  bool reached = false;
  if (std::fabs(d) > max_step) {
    direction = direction + static_cast<float>(sign(d)) * max_step;
  } else {
    direction = target;
    reached = true;
  }
  if (std::fabs(direction) > pi) direction = direction > 0.0f ? direction - two_pi : direction + two_pi;
  return reached;
}

}  // namespace nurax::ob::logic
