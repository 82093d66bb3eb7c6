// The path class every mover walks, with its point, arc-length and walking queries (the walks and the ray
// hit are in way_walk.cpp), and the helpers that build a straight path and check path data.
#pragma once

#include <algorithm>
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
  // stopped the walk.
  bool move(WayPosition& place, float& distance, std::int32_t& link) const;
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
  bool search_outside(math::Point2<float> centre, float r, bool before_first, WayPosition& place,
                      float& travelled) const;

  bool open_ends_ = false;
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
