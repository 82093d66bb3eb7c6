// A path's points and anchors in their stored and exchanged form, and the
// stream forms of points and places.
#pragma once

#include <optional>
#include <vector>

#include "logic/way/way_point.h"
#include "logic/way/way_position.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

// A path in its stored and exchanged form: the points and three anchors
// (segment -1 marks an absent anchor).
struct WayData {
  std::vector<WayPoint> points;
  // Where new chains start and creatures come home.
  WayPosition start_point;
  // Its arc length is the end of the path for the chains.
  WayPosition end_point;
  // Where the view shows the roll-in effect and the completion sweep starts.
  WayPosition effect_point;

  WayData() = default;
  explicit WayData(std::vector<WayPoint> points, std::optional<WayPosition> start = {},
                   std::optional<WayPosition> end = {}, std::optional<WayPosition> effect = {});

  // Both touch every point and all three anchors, absent ones too.
  void scale(float sx, float sy);
  void translate(float dx, float dy);

  void write(io::OStream& out) const;
  void read(io::IStream& in);

  friend bool operator==(const WayData&, const WayData&) = default;
};

void write_way_points(io::OStream& out, const std::vector<WayPoint>& points);
// Empties points first; a count of 0 leaves it empty.
void read_way_points(io::IStream& in, std::vector<WayPoint>& points);

void write_way_position(io::OStream& out, const WayPosition& position);
void read_way_position(io::IStream& in, WayPosition& position);

}  // namespace nurax::ob::logic
