/*
 * Builds a path's lookup tables from its points, answers arc-length and order queries from them,
 * and stores and restores the path. The constructor and load both check the data with
 * way_data_problem before any table is computed, because the tables assume at least two points.
 * Lengths must be computed before the anchors, whose distances are read from them.
 */
#include "logic/way/way.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "foundation/exception.h"
#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(Way);

using math::Point2;

namespace {

constexpr float float_infinity = std::numeric_limits<float>::infinity();
constexpr std::uint8_t way_version = 2;

// Both continuations count as inside: with 3 points the segments -1, 0, 1 and 2 pass, where -1
// lies before the first point and 2 beyond the last.
bool anchor_in_range(const WayPosition& anchor, std::int32_t n) {
  return anchor.segment >= -1 && anchor.segment <= n - 1;
}

}  // namespace

std::string way_data_problem(const WayData& data) {
  if (data.points.size() < 2) return "A way needs at least two points";
  // Point and segment indices are int32 throughout, so the size must fit before the cast below.
  if (data.points.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return "A way has too many points";
  }
  const auto n = static_cast<std::int32_t>(data.points.size());
  if (!anchor_in_range(data.start_point, n) || !anchor_in_range(data.end_point, n) ||
      !anchor_in_range(data.effect_point, n)) {
    return "A way anchor lies outside the way";
  }
  return {};
}

Way::Way() = default;

Way::Way(const WayData& data) : data_(data) {
  const std::string problem = way_data_problem(data_);
  if (!problem.empty()) throw_domain_error(NURAX_HERE, problem.c_str());
  compute_lengths();
  compute_directions();
  compute_sections();
  compute_anchors();
}

// lengths_[i] is the arc length from the first point to point i. The step out of a linked point
// counts as 0, since a portal jump covers no path: points at x = 0, 10, 50, 60 with a link on the
// second give 0, 10, 10, 20.
void Way::compute_lengths() {
  const auto& p = data_.points;
  lengths_.assign(p.size(), 0.0f);
  has_portals_ = std::any_of(p.begin(), p.end(), [](const WayPoint& point) { return point.has_link(); });
  for (std::size_t i = 1; i < p.size(); ++i) {
    const float step = p[i - 1].has_link() ? 0.0f : math::distance(p[i - 1].position(), p[i].position());
    lengths_[i] = lengths_[i - 1] + step;
  }
}

// Movers ask for the direction and angle of their segment every step; both
// depend on the segment only.
void Way::compute_directions() {
  // Relies on the check for two points; with none, the unsigned subtraction would wrap.
  const std::size_t segments = data_.points.size() - 1;
  directions_.resize(segments);
  angles_.resize(segments);
  for (std::size_t i = 0; i < segments; ++i) {
    const Point2<float> d = data_.points[i + 1].position() - data_.points[i].position();
    const float len = math::length(d);
    directions_[i] = {d.x / len, d.y / len};
    // x comes first because angles run from +y towards +x: direction (1, 0) gives pi/2, and (0, 1)
    // gives 0.
    angles_[i] = std::atan2(directions_[i].x, directions_[i].y);
  }
}

// Numbers the stretches between portals by counting links up to and including each point. A link
// on the second of four points gives 0, 1, 1, 1.
void Way::compute_sections() {
  sections_.assign(data_.points.size(), 0);
  std::int32_t linked = 0;
  for (std::size_t i = 0; i < data_.points.size(); ++i) {
    if (data_.points[i].has_link()) ++linked;
    sections_[i] = linked;
  }
}

// Absent anchors become infinite distances, so distance_past_start and distance_to_end both return
// +infinity and a comparison with a finite limit never triggers.
void Way::compute_anchors() {
  const auto n = static_cast<std::uint32_t>(data_.points.size());
  // An absent anchor (segment -1) fails the unsigned test.
  start_distance_ =
      static_cast<std::uint32_t>(data_.start_point.segment) < n ? distance_at(data_.start_point) : -float_infinity;
  end_distance_ =
      static_cast<std::uint32_t>(data_.end_point.segment) < n ? distance_at(data_.end_point) : float_infinity;
  first_visible_ = WayPosition{-1, 0.0f, 0.0f};
  for (std::int32_t i = 0; i < point_count(); ++i) {
    if (way_point(i).visible) {
      first_visible_ = WayPosition{i, point(i)};
      break;
    }
  }
}

WayPosition Way::start_position() const { return {0, point(0)}; }

WayPosition Way::end_position() const { return {point_count() - 2, point(point_count() - 1)}; }

// Clamping gives each continuation the section of its nearest end point. An empty path has no
// sections and reports no difference.
bool Way::in_different_sections(std::int32_t i, std::int32_t j) const {
  const std::int32_t last = static_cast<std::int32_t>(sections_.size()) - 1;
  if (last < 0) return false;
  return sections_[static_cast<std::size_t>(std::clamp(i, 0, last))] !=
         sections_[static_cast<std::size_t>(std::clamp(j, 0, last))];
}

float Way::distance_to_point(Point2<float> p, std::int32_t i) const { return math::distance(p, point(i)); }

// With open ends the path has no first place to measure from, so the distance is unlimited;
// distance_to_last does the same at the other end.
float Way::distance_from_first(const WayPosition& p) const {
  if (open_ends_) return float_infinity;
  return distance_at(p) - distance_at(start_position());
}

float Way::distance_to_last(const WayPosition& p) const {
  if (open_ends_) return float_infinity;
  return distance_at(end_position()) - distance_at(p);
}

float Way::distance_past_start(const WayPosition& p) const { return distance_at(p) - start_distance_; }

float Way::distance_to_end(const WayPosition& p) const { return end_distance_ - distance_at(p); }

// Within one segment the places are compared by their projection on its direction, which keeps its
// sign on the continuation before the first point. On a segment along +x, p at 7 is ahead of q at
// 4; equal places give false both ways.
bool Way::is_ahead(const WayPosition& p, const WayPosition& q) const {
  if (p.segment != q.segment) return p.segment > q.segment;
  const std::int32_t k = clamp_segment(p.segment);
  const Point2<float> d = direction(k);
  // Segment -1 has no point of its own, so it measures from point 0.
  const Point2<float> base = point(std::max(k, 0));
  return math::dot(q.position() - base, d) < math::dot(p.position() - base, d);
}

// The field order is the stored format and must match load; a new field goes at the end, behind a
// higher way_version.
void Way::save(io::OStream& out) const {
  io::write_byte(out, way_version);
  data_.write(out);
  io::write_vector(out, lengths_);
  out.write_int32(start_distance_).write_int32(end_distance_);
  write_way_position(out, first_visible_);
  io::write_byte(out, static_cast<std::uint8_t>(open_ends_ ? 1 : 0));
  io::write_vector(out, sections_);
}

// Reads everything into locals first, so a failed or damaged record leaves this way as it was.
void Way::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  WayData data;
  data.read(in);
  std::vector<float> lengths;
  io::read_vector(in, lengths);
  float start_distance = 0.0f;
  float end_distance = 0.0f;
  in.read_int32(start_distance).read_int32(end_distance);
  WayPosition first_visible;
  read_way_position(in, first_visible);
  std::uint8_t open_ends = 0;
  // Version 0 records end before this byte and load with closed ends; sections came with version
  // 2.
  if (version >= 1) io::read_byte(in, open_ends);
  std::vector<std::int32_t> sections;
  if (version >= 2) io::read_vector(in, sections);
  if (!in.good()) return;

  // A damaged record fails the stream rather than leave a way whose tables
  // do not match its points.
  std::string problem = way_data_problem(data);
  // The stored lengths serve only as a check on their count; their values, like the stored
  // distances and first visible place, are dropped and recomputed below.
  if (problem.empty() && lengths.size() != data.points.size()) problem = "Way lengths do not match its points";
  if (problem.empty() && version >= 2 && sections.size() != data.points.size()) {
    problem = "Way sections do not match its points";
  }
  if (!problem.empty()) {
    const TextualErrorInfo info(problem.c_str());
    in.setstate(io::fail_bit, &info);
    return;
  }

  // What the points determine is derived again instead of trusted.
  data_ = std::move(data);
  // The tables read data_, so it must be replaced before this point.
  compute_lengths();
  compute_directions();
  compute_anchors();
  if (version >= 2) {
    compute_sections();
  } else {
    // Records before portals existed separate nothing.
    sections_.assign(data_.points.size(), 0);
  }
  open_ends_ = open_ends != 0;
}

boost::shared_ptr<Way> make_straight_way(Point2<float> from, Point2<float> to) {
  WayData data({WayPoint{from.x, from.y, 0, false, -1}, WayPoint{to.x, to.y, 0, false, -1}});
  return boost::make_shared<Way>(data);
}

}  // namespace nurax::ob::logic
