// The credit counter with a random threshold that times the falling bonuses
// and the coins.
#pragma once

namespace nurax::ob::logic {

// Counts credit towards a threshold drawn between two bounds; passing the
// threshold fires once and draws the next one.
struct RandomInterval {
  float credit = 0.0f;
  float threshold = 0.0f;
  float lower = 0.0f;
  float upper = 0.0f;

  // threshold = lower + (upper - lower) * rand() / 32767.
  void draw();
  // New bounds, no credit and a fresh threshold.
  void start(float lower_bound, float upper_bound);
  // No credit and a fresh threshold between the stored bounds.
  void restart();
  // Adds x to the credit; true (and a new threshold) when it reached the
  // threshold.
  bool advance(float x);
  void clear() { *this = RandomInterval{}; }
};

}  // namespace nurax::ob::logic
