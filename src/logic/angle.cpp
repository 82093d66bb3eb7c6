#include "logic/angle.h"

#include <cmath>

namespace nurax::ob::logic {

namespace {

// Beyond this many turns a turn-by-turn fold would take a long time (and
// stalls for good where subtracting two_pi no longer changes the float); such
// angles are first brought near the range in one step.
constexpr float kStepwiseLimit = two_pi * 64.0f;

}  // namespace

float fold_angle(float a) {
  if (std::fabs(a) > kStepwiseLimit) {
    // Infinity becomes NaN here instead of looping for ever.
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
