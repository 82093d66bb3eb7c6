/*
 * Moves and scales a path's points and anchors together, and converts them to and from their
 * stream form. Each write function has a read function that takes the same fields in the same
 * order, so the two must change together. The readers report nothing themselves: a caller has to
 * test the stream afterwards.
 */
#include "logic/way/way_data.h"

#include <algorithm>
#include <initializer_list>

#include "foundation/stream/stream.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t way_data_version = 0;
constexpr WayPosition absent{-1, 0.0f, 0.0f};
// A stored count word that says the real count follows.
constexpr std::uint32_t count_follows = 0xFFFFFFFEu;
// One version byte, x, y and layer at 4 bytes each, one visible byte and a 4-byte link: 1 + 12 + 1
// + 4 = 18. Adjust it whenever the stored point changes.
constexpr std::uint64_t stored_point_size = 18;

}  // namespace

WayData::WayData(std::vector<WayPoint> points, std::optional<WayPosition> start, std::optional<WayPosition> end,
                 std::optional<WayPosition> effect)
    : points(std::move(points)),
      start_point(start.value_or(absent)),
      end_point(end.value_or(absent)),
      effect_point(effect.value_or(absent)) {}

void WayData::scale(float sx, float sy) {
  for (WayPoint& p : points) {
    p.x *= sx;
    p.y *= sy;
  }
  for (WayPosition* anchor : {&start_point, &end_point, &effect_point}) {
    anchor->x *= sx;
    anchor->y *= sy;
  }
}

// An absent anchor moves from (0, 0) to (dx, dy) but keeps segment -1, so test the segment, not
// the coordinates, for absence.
void WayData::translate(float dx, float dy) {
  for (WayPoint& p : points) {
    p.x += dx;
    p.y += dy;
  }
  for (WayPosition* anchor : {&start_point, &end_point, &effect_point}) {
    anchor->x += dx;
    anchor->y += dy;
  }
}

void WayData::write(io::OStream& out) const {
  io::write_byte(out, way_data_version);
  write_way_points(out, points);
  write_way_position(out, start_point);
  write_way_position(out, end_point);
  write_way_position(out, effect_point);
}

void WayData::read(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  read_way_points(in, points);
  read_way_position(in, start_point);
  read_way_position(in, end_point);
  read_way_position(in, effect_point);
}

void write_way_points(io::OStream& out, const std::vector<WayPoint>& points) {
  out.write_int32(static_cast<std::uint32_t>(points.size()));
  for (const WayPoint& p : points) {
    io::write_byte(out, way_data_version);
    out.write_int32(p.x);
    out.write_int32(p.y);
    out.write_int32(p.layer);
    io::write_byte(out, static_cast<std::uint8_t>(p.visible ? 1 : 0));
    out.write_int32(p.link);
  }
}

void read_way_points(io::IStream& in, std::vector<WayPoint>& points) {
  points.clear();
  std::uint32_t count = 0;
  if (!in.read_int32(count).good()) return;
  // The marker is replaced by the real count from the next word.
  if (count == count_follows && !in.read_int32(count).good()) return;
  // Never reserve more than the bytes left can hold.
  points.reserve(std::min<std::uint64_t>(count, in.bytes_known_left() / stored_point_size));
  // A false count cannot run on: the loop stops when the stream fails. With 40 bytes left and a
  // count of 1000000, room for 2 points is reserved.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    WayPoint p;
    std::uint8_t version = 0;
    std::uint8_t visible = 0;
    io::read_byte(in, version);
    in.read_int32(p.x).read_int32(p.y).read_int32(p.layer);
    io::read_byte(in, visible);
    in.read_int32(p.link);
    // Drops a half-read point; the complete ones before it stay in points.
    if (!in.good()) break;
    p.visible = visible != 0;
    points.push_back(p);
  }
}

void write_way_position(io::OStream& out, const WayPosition& position) {
  out.write_int32(position.segment);
  out.write_int32(position.x);
  out.write_int32(position.y);
}

void read_way_position(io::IStream& in, WayPosition& position) {
  in.read_int32(position.segment);
  in.read_int32(position.x);
  in.read_int32(position.y);
}

}  // namespace nurax::ob::logic
