// The walks along a Way: move (its walk over the points), find_at_distance
// and ray_hit.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "logic/way/way.h"

namespace nurax::ob::logic {

using math::Point2;

namespace {

// Cursor of a walk over the points: the next point to reach and the last
// point passed (at the start, the other end of the place's segment).
struct Cursor {
  std::int32_t next;
  std::int32_t last;
  std::int32_t sigma;

  Cursor(std::int32_t segment, std::int32_t sigma)
      : next(sigma > 0 ? segment + 1 : segment), last(sigma > 0 ? segment : segment + 1), sigma(sigma) {}

  // The index of the segment being crossed in either direction: -1 before the first point, n-1
  // beyond the last.
  std::int32_t lower() const { return std::min(last, next); }
  void advance() {
    last = next;
    next += sigma;
  }
};

// The segment a walk ends on, between its last passed and next point.
std::int32_t segment_between(const Cursor& c, std::int32_t n) {
  std::int32_t segment = std::max(c.lower(), 0);
  if (segment == n - 1) segment = n - 2;
  return segment;
}

}  // namespace

// Steps from point to point until remaining fits within a segment. distance gets the signed length
// walked plus walked_outside; false means a closed end stopped the walk on the end point.
bool Way::walk_points(WayPosition& place, float& distance, std::int32_t& link, float d, float walked_outside) const {
  const std::int32_t n = point_count();
  Cursor c(place.segment, d > 0.0f ? 1 : -1);
  float remaining = std::fabs(d);
  float walked = 0.0f;
  Point2<float> pos = place.position();
  bool first_step = true;
  while (c.next >= 0 && c.next <= n - 1) {
    const float len = first_step ? math::distance(pos, point(c.next)) : segment_length(c.last, c.next);
    first_step = false;
    // Strict, so a walk ending exactly on a point enters the next segment: with lengths 10 and 10
    // and d = 10 from the first point, it ends on segment 1 with remaining 0.
    if (len > remaining) {
      place.set_position(pos);
      end_before(place, segment_between(c, n), point(c.next), remaining, len);
      distance = walked_outside + walked + static_cast<float>(c.sigma) * remaining;
      return true;
    }
    pos = point(c.next);
    remaining -= len;
    walked += static_cast<float>(c.sigma) * len;
    // Must come before advance, while lower() still names the segment just crossed; the last
    // portal passed wins.
    if (way_point(c.lower()).has_link()) link = way_point(c.lower()).link;
    c.advance();
  }

  // Ran off an end.
  const bool off_front = c.next < 0;
  if (open_ends_) {
    const Point2<float> u = direction(off_front ? 0 : n - 2);
    const float rest = static_cast<float>(c.sigma) * remaining;
    place = WayPosition{off_front ? -1 : n - 1, pos + u * rest};
    distance = walked_outside + walked + rest;
    return true;
  }
  place = WayPosition{off_front ? 0 : n - 2, pos};
  distance = walked_outside + walked;
  return false;
}

// Looks on one straight continuation for the place at distance |r| from centre. On false, place is
// the end point and travelled the way there, so the caller can walk on from it.
bool Way::search_outside(Point2<float> centre, float r, bool before_first, WayPosition& place, float& travelled) const {
  const std::int32_t n = point_count();
  const Point2<float> end = before_first ? point(0) : point(n - 1);
  const Point2<float> u = before_first ? -direction(0) : direction(n - 2);
  const float b = before_first ? -1.0f : 1.0f;
  const Point2<float> foot = end + u * math::dot(centre - end, u);
  const float h = math::distance(centre, foot);
  const Point2<float> old = place.position();
  const float radius = std::fabs(r);
  if (radius >= h) {
    const float sign_r = r > 0.0f ? 1.0f : (r < 0.0f ? -1.0f : 0.0f);
    // Of the two cuts of line and circle, b and sign_r pick the one ahead in walking direction.
    // With the last point (10, 0), u = (1, 0), centre (9, 3) and r = 5, h is 3, the root 4 and x
    // (13, 0).
    const Point2<float> x = foot + u * (std::sqrt(radius * radius - h * h) * b * sign_r);
    if (math::dot(x - end, u) >= 0.0f) {
      place = WayPosition{before_first ? -1 : n - 1, x};
      travelled = math::distance(x, old);
      return true;
    }
  }
  place = WayPosition{before_first ? 0 : n - 2, end};
  travelled = math::distance(old, end);
  return false;
}

// Walks, forward for r > 0 and backward for r < 0, until the place is |r| from centre. A place
// already that far stays put with travelled 0 and link -1.
bool Way::find_at_distance(Point2<float> centre, float r, WayPosition& place, float& travelled,
                           std::int32_t& link) const {
  travelled = 0.0f;
  link = -1;
  const float r2 = r * r;
  if (math::length_squared(place.position() - centre) >= r2) return true;

  const std::int32_t n = point_count();
  place.segment = clamp_segment(place.segment);
  if (place.segment == -1 || place.segment == n - 1) {
    if (search_outside(centre, r, place.segment == -1, place, travelled)) return true;
  }

  Cursor c(place.segment, r > 0.0f ? 1 : -1);
  Point2<float> pos = place.position();
  bool first_step = true;
  while (c.next >= 0 && c.next <= n - 1) {
    const Point2<float> b = point(c.next);
    if (math::length_squared(b - centre) < r2) {
      travelled += first_step ? math::distance(pos, b) : segment_length(c.last, c.next);
      first_step = false;
      pos = b;
      if (way_point(c.lower()).has_link()) link = way_point(c.lower()).link;
      c.advance();
      continue;
    }
    // A jump has no places between its ends, so the walk stops at its far end and travelled does
    // not grow.
    if (way_point(c.lower()).has_link()) {
      pos = b;
      link = way_point(c.lower()).link;
    } else {
      // The larger root of |A + t (B - A) - C| = |r|: where the walk leaves
      // the circle.
      const Point2<float> a = point(c.last);
      const Point2<float> ab = b - a;
      const Point2<float> ac = a - centre;
      const float k2 = math::length_squared(ab);
      const float k1 = 2.0f * math::dot(ab, ac);
      const float k0 = math::length_squared(ac) - r2;
      // Rounding can push the discriminant just below 0, where the root would be NaN. For A (0,
      // 0), B (10, 0), C (2, 3) and r = 5: k2 = 100, k1 = -40, k0 = -12, root = 80, t = 0.6.
      const float root = std::sqrt(std::max(0.0f, k1 * k1 - 4.0f * k2 * k0));
      const float t = (root - k1) / (2.0f * k2);
      const Point2<float> x = a + ab * t;
      travelled += math::distance(pos, x);
      pos = x;
    }
    place = WayPosition{segment_between(c, n), pos};
    return true;
  }

  const bool off_front = c.next < 0;
  place = WayPosition{off_front ? 0 : n - 2, pos};
  if (!open_ends_) return false;
  // search_outside assigns its length instead of adding it, and measures from place, so place is
  // set to the end point first.
  float outside = 0.0f;
  search_outside(centre, r, off_front, place, outside);
  travelled += outside;
  return true;
}

// Tries the segments in order and keeps the smallest t in best; result stays as it was when
// nothing is hit.
bool Way::ray_hit(Point2<float> origin, Point2<float> v, WayPosition& result) const {
  constexpr float epsilon = 0.00001f;
  float best = std::numeric_limits<float>::infinity();
  const auto on_segment = [](Point2<float> x, Point2<float> from, Point2<float> to, Point2<float> s) {
    return math::dot(x - from, s) >= 0.0f && math::dot(x - to, -s) >= 0.0f;
  };
  for (std::int32_t i = 0; i + 1 < point_count(); ++i) {
    const Point2<float> p = point(i);
    const Point2<float> q = point(i + 1);
    const Point2<float> s = q - p;
    const float f = s.y * v.x - v.y * s.x;
    const float num = (origin.y - p.y) * s.x - s.y * (origin.x - p.x);
    if (std::fabs(f) > epsilon) {
      // From origin (5, 5) with v (0, -1) to the segment from (0, 0) to (10, 0), f is 10, num 50
      // and t 5: a hit at (5, 0).
      const float t = num / f;
      if (t >= 0.0f && t < best) {
        const Point2<float> x = origin + v * t;
        if (on_segment(x, p, q, s)) {
          best = t;
          result = WayPosition{i, x};
        }
      }
    } else if (std::fabs(num) < epsilon) {
      // The ray runs along the segment.
      if (on_segment(origin, p, q, s)) {
        result = WayPosition{i, origin};
        return true;
      }
      // Coming from outside, the ray meets the nearer end first. along is measured like t when v
      // has length 1.
      for (const Point2<float> e : {p, q}) {
        const float along = math::dot(v, e - origin);
        if (along >= 0.0f && along < best) {
          best = along;
          result = WayPosition{i, e};
        }
      }
    }
  }
  return best != std::numeric_limits<float>::infinity();
}

}  // namespace nurax::ob::logic
