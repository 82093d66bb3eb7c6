/*
 * Advances a speed by one time step, writing the new speed back into the triple.
 */
#include "logic/chain/speed_step.h"

#include <cmath>

#include "logic/settings.h"

namespace nurax::ob::logic {

float advance_speed(SpeedTriple& triple, float dt) {
  const float s0 = triple.x;
  const float friction = settings::speed_k_friction.value() * dt;
  float s1 = 0.0f;
  // Friction at least as large as the speed stops the mover instead of reversing it.
  if (std::fabs(s0) > friction) s1 = s0 - friction * static_cast<float>(sign(s0));
  float speed = s1;
  const float max_speed = triple.y;
  const float acceleration = triple.z;
  // Acceleration against the motion works even above the limit: speed 30 after friction, maximum
  // 20, acceleration -10 and dt 0.1 give 29.
  if (std::fabs(s1) < max_speed || sign(acceleration) != sign(s1)) {
    speed = s1 + acceleration * dt;
    if (std::fabs(speed) > max_speed && std::fabs(s1) <= max_speed) {
      speed = max_speed * static_cast<float>(sign(speed));
    }
  }
  triple.x = speed;
  return (speed + s0) * 0.5f * dt;
}

}  // namespace nurax::ob::logic
