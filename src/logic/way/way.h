// The path class every mover walks, with its point, arc-length and walking queries (the walks and the ray
// hit are in way_walk.cpp), and the helpers that build a straight path and check path data.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "foundation/point2.h"
#include "foundation/stream/io_object.h"
#include "logic/way/way_data.h"

namespace nurax::ob::logic {

// A path in scene coordinates that every mover walks: places on it are
// WayPositions, distances along it are arc lengths. Nothing changes a Way
// after it is built except set_open_ends and load. Every query needs at
// least two points.
class Way : public io::Object {
 public:
  static constexpr const char* stream_name = "class nurax::ob::logic::Way";

  // The empty path the factory makes before loading.
  Way();
  // Throws std::domain_error when the data has fewer than two points or an
  // anchor outside the path.
  explicit Way(const WayData& data);

  void save(io::OStream& out) const override;
  void load(io::IStream& in) override;

  bool open_ends() const { return open_ends_; }
  // Whether a point links to a portal: only then can a walk cross one.
  bool has_portals() const { return has_portals_; }
  void set_open_ends(bool open_ends = true) { open_ends_ = open_ends; }

  const WayData& data() const { return data_; }
  const std::vector<WayPoint>& points() const { return data_.points; }
  std::int32_t point_count() const { return static_cast<std::int32_t>(data_.points.size()); }
  const std::vector<float>& lengths() const { return lengths_; }
  const std::vector<std::int32_t>& sections() const { return sections_; }
  float start_distance() const { return start_distance_; }
  float end_distance() const { return end_distance_; }
  const WayPosition& first_visible() const { return first_visible_; }

  // Point queries; i is a point or segment index (-1 and n-1 are the
  // continuations beyond the ends).
  WayPosition start_position() const;
  WayPosition end_position() const;
  // The queries every mover makes each step are inline.
  std::int32_t layer_at(std::int32_t i) const {
    if (i < 0 || i >= point_count() - 1) return -1;
    return way_point(i).layer;
  }
  bool visible_at(std::int32_t i) const {
    if (i < 0 || i >= point_count() - 1) return false;
    return way_point(i).visible;
  }
  bool in_different_sections(std::int32_t i, std::int32_t j) const;
  math::Point2<float> direction(std::int32_t i) const {
    return directions_[static_cast<std::size_t>(std::clamp(i, 0, point_count() - 2))];
  }
  // Measured from the +y axis towards +x.
  float angle(std::int32_t i) const { return angles_[static_cast<std::size_t>(std::clamp(i, 0, point_count() - 2))]; }
  float segment_length(std::int32_t i, std::int32_t j) const {
    if (way_point(std::min(i, j)).has_link()) return 0.0f;
    return math::distance(point(i), point(j));
  }
  float distance_to_point(math::Point2<float> p, std::int32_t i) const;

  // Arc-length queries.
  float distance_at(const WayPosition& p) const {
    const std::int32_t k = clamp_segment(p.segment);
    if (k == -1) return math::dot(p.position() - point(0), direction(0)) + lengths_[0];
    return math::distance(p.position(), point(k)) + lengths_[static_cast<std::size_t>(k)];
  }
  float distance_between(const WayPosition& p, const WayPosition& q) const { return distance_at(q) - distance_at(p); }
  float distance_from_first(const WayPosition& p) const;
  float distance_to_last(const WayPosition& p) const;
  float distance_past_start(const WayPosition& p) const;
  float distance_to_end(const WayPosition& p) const;
  // Whether p lies strictly further along the path than q.
  bool is_ahead(const WayPosition& p, const WayPosition& q) const;

  // Walks place by a signed arc distance (positive towards the last point).
  // distance returns the signed distance travelled and link the last portal
  // crossed (-1 for none). False when an end of a path without open ends
  // stopped the walk. Every chain piece moves each step, many of them
  // beyond the first point, so the start and that case are inline.
  bool move(WayPosition& place, float& distance, std::int32_t& link) const {
    link = -1;
    const std::int32_t n = point_count();
    place.segment = clamp_segment(place.segment);
    const float d = distance;
    if (place.segment != -1 && place.segment != n - 1) {
      // Most walks end before the next point.
      const std::int32_t sigma = d > 0.0f ? 1 : -1;
      const math::Point2<float> next = point(sigma > 0 ? place.segment + 1 : place.segment);
      const float remaining = std::fabs(d);
      const float len = math::distance(place.position(), next);
      if (len > remaining) {
        end_before(place, place.segment, next, remaining, len);
        // Adding nothing walked before turns -0 into 0, as the full walk does.
        distance = 0.0f + static_cast<float>(sigma) * remaining;
        return true;
      }
      return walk_points(place, distance, link, d, 0.0f);
    }
    // A place beyond an end first walks along the straight continuation.
    const bool before = place.segment == -1;
    const math::Point2<float> end = before ? point(0) : point(n - 1);
    const math::Point2<float> u = direction(before ? 0 : n - 2);
    const float to_end = math::distance(place.position(), end);
    const bool away = before ? d <= 0.0f : d >= 0.0f;
    if (away || std::fabs(d) <= to_end) {
      place.set_position(place.position() + u * d);
      return true;
    }
    place = WayPosition{before ? 0 : n - 2, end};
    const float walked_outside = before ? to_end : -to_end;
    return walk_points(place, distance, link, d - walked_outside, walked_outside);
  }
  // Walks place ahead (r > 0) or behind to the first place whose straight
  // distance from centre is |r|; travelled returns the arc length walked.
  bool find_at_distance(math::Point2<float> centre, float r, WayPosition& place, float& travelled,
                        std::int32_t& link) const;
  // The first crossing of a ray (unit direction) with the path.
  bool ray_hit(math::Point2<float> origin, math::Point2<float> direction, WayPosition& result) const;

 private:
  math::Point2<float> point(std::int32_t i) const { return data_.points[static_cast<std::size_t>(i)].position(); }
  const WayPoint& way_point(std::int32_t i) const { return data_.points[static_cast<std::size_t>(i)]; }
  std::int32_t clamp_segment(std::int32_t segment) const { return std::clamp(segment, -1, point_count() - 1); }
  void compute_lengths();
  void compute_directions();
  void compute_sections();
  void compute_anchors();
  // Where a walk ends on segment, remaining of the len from place towards
  // the next point.
  static void end_before(WayPosition& place, std::int32_t segment, math::Point2<float> next, float remaining,
                         float len) {
    const math::Point2<float> pos = place.position();
    place = WayPosition{segment, pos + (next - pos) * (remaining / len)};
  }
  // The rest of move from a place on the path, d still to walk after
  // walked_outside beyond an end.
  bool walk_points(WayPosition& place, float& distance, std::int32_t& link, float d, float walked_outside) const;
  bool search_outside(math::Point2<float> centre, float r, bool before_first, WayPosition& place,
                      float& travelled) const;

  bool open_ends_ = false;
  bool has_portals_ = false;
  WayData data_;
  std::vector<float> lengths_;
  // direction() and angle() of every segment, derived from the points and
  // never stored.
  std::vector<math::Point2<float>> directions_;
  std::vector<float> angles_;
  std::vector<std::int32_t> sections_;
  float start_distance_ = -std::numeric_limits<float>::infinity();
  float end_distance_ = std::numeric_limits<float>::infinity();
  WayPosition first_visible_{-1, 0.0f, 0.0f};
};

// A path of two points {from, layer 0, not visible, no link} and {to, the
// same}, with no anchors.
boost::shared_ptr<Way> make_straight_way(math::Point2<float> from, math::Point2<float> to);

// Why data cannot make a Way, or an empty text when it can: fewer than two
// points, or an anchor whose segment lies outside -1 .. n-1.
std::string way_data_problem(const WayData& data);

}  // namespace nurax::ob::logic
