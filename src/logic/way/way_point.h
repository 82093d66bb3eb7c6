// One point of a path, with the layer, visibility and portal of the segment it
// starts.
#pragma once

#include <cstdint>

#include "foundation/point2.h"

namespace nurax::ob::logic {

// One point of a path. layer, visible and link describe the segment that
// starts at this point.
struct WayPoint {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t layer = 0;
  bool visible = false;
  // -1, or the number of the portal: the segment to the next point is a jump
  // of length 0.
  std::int32_t link = -1;

  math::Point2<float> position() const { return {x, y}; }
  bool has_link() const { return link >= 0; }

  friend bool operator==(const WayPoint&, const WayPoint&) = default;
};

}  // namespace nurax::ob::logic
