#include "ways.h"

#include <cmath>
#include <functional>

#include "foundation/stream/file_stream.h"
#include "painting.h"

namespace sample_data {
namespace {

using nurax::ob::logic::WayData;
using nurax::ob::logic::WayPoint;
using nurax::ob::logic::WayPosition;
// Chains roll below the frame sprites (level 100) and above the scenery.
constexpr std::int32_t way_layer = 10;
constexpr std::int32_t contour_layer = 20;
// Points lie this far apart along a curve.
constexpr float point_spacing = 12.0f;

// Samples the curve f(t), t in 0..1, finely and keeps points about
// point_spacing apart along it; the last point is always the curve's end.
WayData sample(const std::function<void(float, float&, float&)>& f, std::int32_t layer) {
  constexpr int steps = 4000;
  std::vector<WayPoint> points;
  float x = 0;
  float y = 0;
  f(0, x, y);
  points.push_back({x, y, layer, false, -1});
  float travelled = 0;
  float last_x = x;
  float last_y = y;
  for (int i = 1; i <= steps; ++i) {
    f(static_cast<float>(i) / steps, x, y);
    travelled += std::hypot(x - last_x, y - last_y);
    last_x = x;
    last_y = y;
    if (travelled >= point_spacing || i == steps) {
      if (i == steps && travelled < point_spacing / 2 && points.size() > 1) points.pop_back();
      points.push_back({x, y, layer, false, -1});
      travelled = 0;
    }
  }
  // The first few points stay hidden so that new chains roll in from under
  // the scenery.
  for (std::size_t i = 3; i < points.size(); ++i) points[i].visible = true;
  const auto n = static_cast<std::int32_t>(points.size());
  const WayPoint& first = points.front();
  const WayPoint& last = points.back();
  const WayPoint& effect = points[points.size() / 6];
  return WayData(points, WayPosition(0, first.x, first.y), WayPosition(n - 2, last.x, last.y),
                 WayPosition(static_cast<std::int32_t>(points.size() / 6), effect.x, effect.y));
}

// A spiral from the outer radius in to the inner one, turns times round.
WayData spiral(float cx, float cy, float outer, float inner, float turns, float start_angle, float squash,
               bool clockwise) {
  return sample(
      [=](float t, float& x, float& y) {
        const float r = outer + (inner - outer) * t;
        const float a = start_angle + (clockwise ? 1.0f : -1.0f) * 2 * pi * turns * t;
        x = cx + r * std::cos(a);
        y = cy + r * squash * std::sin(a);
      },
      way_layer);
}

// A winding path across the field from top left to its middle: rows joined
// by half circles.
WayData serpentine(float left, float right, float top, float row_gap, int rows) {
  return sample(
      [=](float t, float& x, float& y) {
        const float radius = row_gap / 2;
        const float straight = right - left;
        const float turn = pi * radius;
        const float total = static_cast<float>(rows) * straight + static_cast<float>(rows - 1) * turn;
        float s = t * total;
        int row = 0;
        while (row < rows - 1 && s > straight + turn) {
          s -= straight + turn;
          ++row;
        }
        const bool rightwards = row % 2 == 0;
        const float row_y = top + static_cast<float>(row) * row_gap;
        if (s <= straight) {
          x = rightwards ? left + s : right - s;
          y = row_y;
        } else {
          const float a = (s - straight) / radius;
          x = rightwards ? right + radius * std::sin(a) : left - radius * std::sin(a);
          y = row_y + radius - radius * std::cos(a);
        }
      },
      way_layer);
}

// The supply track: up the left side, across the top, down the right side;
// its ends lie low on both sides so that the lift rises between them.
WayData contour(float inset) {
  const float left = inset;
  const float right = 1024 - inset;
  const float top = inset;
  const float bottom = 768 - inset;
  const float radius = 90;
  return sample(
      [=](float t, float& x, float& y) {
        const float side = bottom - top - radius;
        const float across = right - left - 2 * radius;
        const float corner = pi * radius / 2;
        const float total = 2 * side + 2 * corner + across;
        float s = t * total;
        if (s <= side) {
          x = left;
          y = bottom - s;
          return;
        }
        s -= side;
        if (s <= corner) {
          const float a = s / radius;
          x = left + radius - radius * std::cos(a);
          y = top + radius - radius * std::sin(a);
          return;
        }
        s -= corner;
        if (s <= across) {
          x = left + radius + s;
          y = top;
          return;
        }
        s -= across;
        if (s <= corner) {
          const float a = s / radius;
          x = right - radius + radius * std::sin(a);
          y = top + radius - radius * std::cos(a);
          return;
        }
        s -= corner;
        x = right;
        y = top + radius + s;
      },
      contour_layer);
}

[[nodiscard]] bool write_file(const std::filesystem::path& path, const std::vector<WayData>& ways, bool counted) {
  // Not the stream's own folder making: that makes the player's private
  // folders.
  if (!make_folder_for(path)) return false;
  nurax::io::OFStream out(path.string());
  if (!out.is_open()) return false;
  nurax::io::write_byte(out, std::uint8_t{0});
  if (counted) out.write_int32(static_cast<std::uint32_t>(ways.size()));
  for (const WayData& way : ways) way.write(out);
  return out.good() && out.close();
}

}  // namespace

std::vector<SubLevelWays> campaign_ways() {
  return {
      {"meadow_1", {spiral(512, 330, 440, 130, 1.35f, pi, 0.62f, true)}, contour(26)},
      {"meadow_2", {spiral(512, 320, 440, 110, 1.6f, 0, 0.62f, false)}, contour(26)},
      {"meadow_3", {serpentine(110, 914, 70, 130, 4)}, contour(26)},
      {"canyon_1", {serpentine(130, 894, 90, 150, 3)}, contour(30)},
      {"canyon_2",
       {spiral(300, 300, 250, 80, 1.5f, pi, 0.9f, true), spiral(724, 300, 250, 80, 1.5f, 0, 0.9f, false)},
       contour(30)},
      {"canyon_3", {serpentine(120, 904, 70, 110, 2), spiral(512, 420, 360, 90, 1.1f, pi, 0.5f, false)}, contour(30)},
      {"glacier_1",
       {spiral(320, 280, 260, 70, 1.6f, pi, 0.85f, true), spiral(704, 280, 260, 70, 1.6f, 0, 0.85f, false)},
       contour(34)},
      {"glacier_2", {serpentine(110, 440, 70, 120, 4), serpentine(584, 914, 70, 120, 4)}, contour(34)},
      {"glacier_3",
       {spiral(310, 300, 260, 90, 1.3f, pi / 2, 0.85f, true), spiral(714, 300, 260, 90, 1.3f, pi / 2, 0.85f, false)},
       contour(34)},
  };
}

bool write_ways(const std::filesystem::path& folder) {
  for (const SubLevelWays& sub_level : campaign_ways()) {
    const std::filesystem::path base = folder / "levels-xml" / "Ways";
    if (!write_file(base / (sub_level.name + ".way"), sub_level.ways, true) ||
        !write_file(base / (sub_level.name + "_contour.way"), {sub_level.contour}, false)) {
      return false;
    }
  }
  return true;
}

}  // namespace sample_data
