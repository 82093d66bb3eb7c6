// The turning rule behind Ball::turn_to_path, worked on plain angles.
#pragma once

namespace nurax::ob::logic {

// Turns a piece's direction towards the path angle by at most max_step
// radians. A piece facing backwards (roll_sign < 0) aims at the opposite
// angle; when the path turned by more than a quarter turn the piece flips
// its facing instead of turning that far. True when direction reached the
// target.
bool turn_towards_path(float path_angle, float max_step, float& direction, float& roll_sign);

}  // namespace nurax::ob::logic
