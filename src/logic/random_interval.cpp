/*
 * Fires at random intervals by adding up credit until it reaches a threshold.
 */
#include "logic/random_interval.h"

#include "platform/random.h"

namespace nurax::ob::logic {

void RandomInterval::draw() {
  const float r = static_cast<float>(platform::rand()) / static_cast<float>(platform::rand_max);
  threshold = lower + (upper - lower) * r;
}

void RandomInterval::start(float lower_bound, float upper_bound) {
  lower = lower_bound;
  upper = upper_bound;
  restart();
}

void RandomInterval::restart() {
  credit = 0.0f;
  draw();
}

bool RandomInterval::advance(float x) {
  credit += x;
  if (credit < threshold) return false;
  // The surplus is dropped: credit 12 against a threshold of 10 restarts at 0, not 2.
  restart();
  return true;
}

}  // namespace nurax::ob::logic
