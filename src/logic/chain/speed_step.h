// The step that advances a speed triple under friction and acceleration and
// answers the distance covered.
#pragma once

#include "logic/chain/speed_triple.h"

namespace nurax::ob::logic {

// One step of a mover's speed triple: friction ("speed/@k_friction") first,
// then the acceleration up to max_speed. A speed already beyond max_speed is
// never clamped back, only slowed. Answers the distance of the step by the
// trapezoidal rule, (new speed + old speed) / 2 * dt.
float advance_speed(SpeedTriple& triple, float dt);

}  // namespace nurax::ob::logic
