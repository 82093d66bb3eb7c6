// The simulation's angle constants and the fold of an angle into [-2*pi, 2*pi).
#pragma once

namespace nurax::ob::logic {

// The simulation's angle constants are the float values nearest to pi, 2*pi
// and pi/2; results depend on these exact values.
inline constexpr float pi = 3.1415927f;
inline constexpr float two_pi = 6.2831855f;
inline constexpr float half_pi = 1.5707964f;

// Folds an angle into [-2*pi, 2*pi) by whole turns of two_pi, one float
// subtraction or addition at a time, for angles up to 2^20 turns; larger
// and non-finite angles are first reduced in one step (NaN stays NaN,
// infinity gives NaN).
float fold_angle_outside(float a);
// Every mover folds its angles each step, and nearly all are in range
// already, so that test is inline.
inline float fold_angle(float a) { return a >= -two_pi && a < two_pi ? a : fold_angle_outside(a); }

}  // namespace nurax::ob::logic
