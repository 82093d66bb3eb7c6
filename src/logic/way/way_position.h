// A place on a path: a segment and a point.
#pragma once

#include <cstdint>

#include "foundation/point2.h"

namespace nurax::ob::logic {

// A place on a path. Segment i in 0 .. n-2 lies between points i and i+1;
// -1 lies before the first point and n-1 beyond the last, on the straight
// continuations of the end segments.
struct WayPosition {
  std::int32_t segment = -1;
  float x = 0.0f;
  float y = 0.0f;

  constexpr WayPosition() = default;
  constexpr WayPosition(std::int32_t segment, float x, float y) : segment(segment), x(x), y(y) {}
  constexpr WayPosition(std::int32_t segment, math::Point2<float> p) : segment(segment), x(p.x), y(p.y) {}

  math::Point2<float> position() const { return {x, y}; }
  void set_position(math::Point2<float> p) {
    x = p.x;
    y = p.y;
  }
  // Anchors of a path use segment -1 for "absent".
  bool is_absent() const { return segment == -1; }

  friend bool operator==(const WayPosition&, const WayPosition&) = default;
};

}  // namespace nurax::ob::logic
