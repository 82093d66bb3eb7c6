// The view's random values: U(a, b) from the process's classic generator,
// one generator step per value.
#pragma once

#include "platform/random.h"

namespace nurax::ob::gui {

inline float uniform(float a, float b) {
  const float r = static_cast<float>(platform::rand()) / static_cast<float>(platform::rand_max);
  return a + r * (b - a);
}

}  // namespace nurax::ob::gui
