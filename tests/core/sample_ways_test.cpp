#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/levels.h"
#include "foundation/stream/file_stream.h"
#include "logic/ball/ball_bonus.h"
#include "logic/way/way.h"
#include "logic/way/way_data.h"
#include "sample_data/ways.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core {
namespace {

constexpr float level_scale = 0.78125f;

// A stored path as the level builder takes it: at least two points, no two
// in a row equal, inside the 1024 x 768 frame, drawn below the launcher's
// pieces; scaled onto the field it makes a Way.
void expect_buildable(const logic::WayData& data, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_GE(data.points.size(), 2u);
  for (std::size_t i = 0; i < data.points.size(); ++i) {
    const logic::WayPoint& p = data.points[i];
    EXPECT_TRUE(p.x >= 0 && p.x <= 1024 && p.y >= 0 && p.y <= 768) << i << ": " << p.x << ", " << p.y;
    EXPECT_LT(p.layer, logic::BallBonus::held_layer);
    if (i > 0) {
      const float step = std::hypot(p.x - data.points[i - 1].x, p.y - data.points[i - 1].y);
      // Smooth: even steps, never a repeated point.
      EXPECT_GT(step, 4.0f) << i;
      EXPECT_LT(step, 20.0f) << i;
    }
  }
  logic::WayData scaled = data;
  scaled.scale(level_scale, level_scale);
  const logic::Way way(scaled);
  EXPECT_GT(way.end_distance() - way.start_distance(), 500.0f);
}

TEST(SampleWays, EverySubLevelBuildsFromItsWayAndContourFiles) {
  const nurax::test::TempDir data;
  ASSERT_TRUE(sample_data::write_ways(data.path()));
  const auto source = [](const std::string& path) { return (nurax::test::source_dir() / "data" / path).string(); };
  const Levels levels(source("levels-xml"), source("levels-xml/GraphicsSettings"));
  for (unsigned l = 0; l < levels.count(); ++l) {
    for (unsigned s = 0; s < levels.get(l).sub_level_count(); ++s) {
      const SubLevelDescriptor& sub_level = levels.get(l).get(s);
      const SubLevelGraphics& graphics = sub_level.graphics();
      SCOPED_TRACE(graphics.way_file());

      io::IFStream ways(data / graphics.way_file(), file_mode::in, 13);
      std::uint8_t version = 0;
      std::uint32_t count = 0;
      io::read_byte(ways, version);
      ways.read_int32(count);
      ASSERT_EQ(count, sub_level.settings().way_count());
      for (std::uint32_t w = 0; w < count; ++w) {
        logic::WayData way;
        way.read(ways);
        expect_buildable(way, "way " + std::to_string(w));
      }

      io::IFStream contour(data / graphics.contour_file(), file_mode::in, 13);
      io::read_byte(contour, version);
      logic::WayData track;
      track.read(contour);
      expect_buildable(track, "contour");
      // The lift rises to the middle of the contour's ends, below the field.
      EXPECT_GT((track.points.front().y + track.points.back().y) / 2 * level_scale, graphics.platform_position_y());
    }
  }
}

}  // namespace
}  // namespace nurax::ob::core
