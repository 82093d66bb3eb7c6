// The view's random values: U(a, b), one generator step per value, from
// the generator of the moment: the classic one while the game updates, the
// drawing one while renderers advance in a draw, so that how often the game
// is drawn never shifts the numbers the updates (and a replayed demo) see.
#pragma once

#include "framework/app/rand.h"
#include "platform/random.h"

namespace nurax::ob::gui {

inline float uniform(float a, float b) {
  // The drawing generator's numbers are wider: their low 15 bits, the
  // classic generator's range (whose own numbers this leaves as they are).
  const float r = static_cast<float>(Lark::Rand() & platform::rand_max) / static_cast<float>(platform::rand_max);
  return a + r * (b - a);
}

}  // namespace nurax::ob::gui
