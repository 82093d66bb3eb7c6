/*
 * Computes the widened field: a radius of 10 around 800 by 600 gives -10, -10, 810, 610.
 */
#include "logic/field_rect.h"

#include "logic/game/game.h"
#include "logic/settings.h"

namespace nurax::ob::logic {

FieldRect field_with_margin(const Game& game) {
  const float r = settings::ball_radius.value();
  return {-r, -r, game.rules().desktop_lx + r, game.rules().desktop_ly + r};
}

}  // namespace nurax::ob::logic
