// Field rectangles, as area removals and colour choices use them, and the field
// grown by a piece radius.
#pragma once

#include "foundation/point2.h"

namespace nurax::ob::logic {

class Game;

// A rectangle of the field: left and top edges inside, right and bottom
// edges outside.
struct FieldRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  bool contains(math::Point2<float> p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
};

// The Game's field (0, 0, desktop_lx, desktop_ly) grown by one piece radius
// on every side.
FieldRect field_with_margin(const Game& game);

}  // namespace nurax::ob::logic
