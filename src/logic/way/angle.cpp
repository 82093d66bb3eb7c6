#include "logic/way/angle.h"

#include <cmath>

namespace nurax::ob::logic {

namespace {

// Up to 2^20 turns the fold goes turn by turn, each step rounded to float,
// which is what stored angles depend on. Below 2^23 a rounded step still
// takes off at least 6, so the loop ends within about 2^20 steps; beyond,
// the steps grow coarser and finally stall where subtracting two_pi no
// longer changes the float.
constexpr float stepwise_limit = two_pi * 1048576.0f;

}  // namespace

float fold_angle_outside(float a) {
  if (!std::isfinite(a) || std::fabs(a) > stepwise_limit) {
    // Brought near the range in one step; infinity becomes NaN here
    // instead of looping for ever.
    a = static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(two_pi)));
  }
  while (a >= two_pi) {
    a = a - two_pi;
  }
  while (a < -two_pi) {
    a = a + two_pi;
  }
  return a;
}

}  // namespace nurax::ob::logic
