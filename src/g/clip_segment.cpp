#include "g/clip_segment.h"

#include <algorithm>
#include <utility>

namespace nurax::g {

namespace {

bool inside(PointF p, const ClipAreaF& a) { return a.left <= p.x && p.x < a.right && a.top <= p.y && p.y < a.bottom; }

// The hit of the segment (ends ordered by x) with the row y = e between the
// columns xa and xb.
std::optional<PointF> hit_row(PointF p0, PointF p1, float e, float xa, float xb) {
  if (p0.x != p1.x) {
    if ((e - p1.y) * (e - p0.y) > 0) return std::nullopt;
    const float slope = (p1.y - p0.y) / (p1.x - p0.x);
    if (slope == 0) return std::nullopt;
    const float x = p0.x + (e - p0.y) / slope;
    if (xa <= x && x <= xb) return PointF{x, e};
    return std::nullopt;
  }
  const float low = std::min(p0.y, p1.y), high = std::max(p0.y, p1.y);
  if (xa <= p0.x && p0.x <= xb && low <= e && e <= high) return PointF{p0.x, e};
  return std::nullopt;
}

// The hit of the segment (ends ordered by x) with the column x = e between
// the rows ya and yb.
std::optional<PointF> hit_column(PointF p0, PointF p1, float e, float ya, float yb) {
  if (p0.x == p1.x || (e - p0.x) * (e - p1.x) > 0) return std::nullopt;
  const float y = p0.y + ((p1.y - p0.y) / (p1.x - p0.x)) * (e - p0.x);
  if (ya <= y && y <= yb) return PointF{e, y};
  return std::nullopt;
}

}  // namespace

std::optional<SegmentF> clip_segment(SegmentF segment, const ClipAreaF& area) {
  PointF p0 = segment.from, p1 = segment.to;
  if (p1.x < p0.x) std::swap(p0, p1);
  const float last_column = area.right - 1, last_row = area.bottom - 1;

  SegmentF out;
  bool entry = false, exit = false;
  if (inside(p0, area)) {
    out.from = p0;
    if (inside(p1, area)) return SegmentF{p0, p1};
    entry = true;
  }
  if (inside(p1, area)) {
    out.to = p1;
    exit = true;
  }

  // Later hits overwrite earlier ones, in this order.
  const bool downwards = p0.y < p1.y;
  for (const auto& hit : {hit_row(p0, p1, downwards ? area.top : last_row, area.left, last_column),
                          hit_column(p0, p1, area.left, area.top, last_row)}) {
    if (hit) {
      out.from = *hit;
      entry = true;
    }
  }
  for (const auto& hit : {hit_row(p0, p1, downwards ? last_row : area.top, area.left, last_column),
                          hit_column(p0, p1, last_column, area.top, last_row)}) {
    if (hit) {
      out.to = *hit;
      exit = true;
    }
  }
  if (entry && exit) return out;
  return std::nullopt;
}

}  // namespace nurax::g
