// Clipping of a line segment, in floating point, to a clip area.
#pragma once

#include <optional>

namespace nurax::g {

struct PointF {
  float x = 0;
  float y = 0;
};

struct SegmentF {
  PointF from;
  PointF to;
};

// A clip area of whole pixels: columns left to right - 1, rows top to
// bottom - 1.
struct ClipAreaF {
  float left, top, right, bottom;
};

// The part of the segment inside the clip area: its entry and exit points,
// the entry being the end with the smaller x (the first given when both x
// are equal). A point is inside when left <= x < right and top <= y <
// bottom; an end outside is replaced by the segment's hit with the area's
// edge rows (top, bottom - 1) and columns (left, right - 1). None when the
// segment misses the area.
std::optional<SegmentF> clip_segment(SegmentF segment, const ClipAreaF& area);

}  // namespace nurax::g
