#include <set>
#include <string>

#include <gtest/gtest.h>

#include "config/xml_value_map.h"
#include "core/levels.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::core {
namespace {

// The campaign the game ships with, read as the game reads it.
class SampleCampaign : public ::testing::Test {
 protected:
  static std::string data(const std::string& path) { return (nurax::test::source_dir() / "data" / path).string(); }
};

TEST_F(SampleCampaign, EverySubLevelLoadsWithPlayableSettingsAndGraphics) {
  const Levels levels(data("levels-xml"), data("levels-xml/GraphicsSettings"));
  ASSERT_GE(levels.count(), 2u);
  std::set<std::string> ids;
  for (unsigned l = 0; l < levels.count(); ++l) {
    const LevelDescriptor& level = levels.get(l);
    EXPECT_TRUE(ids.insert(level.id()).second) << level.id();
    EXPECT_GE(level.sub_level_count(), 3u) << level.id();
    for (unsigned s = 0; s < level.sub_level_count(); ++s) {
      const SubLevelDescriptor& sub_level = level.get(s);
      SCOPED_TRACE(to_string(Stage(static_cast<int>(l), static_cast<int>(s))));
      EXPECT_FALSE(sub_level.id().empty());
      EXPECT_TRUE(ids.insert(sub_level.id()).second) << sub_level.id();

      const SubLevelSettings& settings = sub_level.settings();
      EXPECT_GT(settings.storage(), 0);
      EXPECT_GE(settings.color_count(), 3u);
      EXPECT_GT(settings.bonus_probability_count(), 0u);
      EXPECT_GT(settings.complete_level_count(), 0);
      EXPECT_LT(settings.bonus_range().first, settings.bonus_range().second);
      EXPECT_LT(settings.coin_range().first, settings.coin_range().second);
      ASSERT_GE(settings.way_count(), 1u);
      for (unsigned w = 0; w < settings.way_count(); ++w) {
        EXPECT_GT(settings.way_settings(w).sequences_size, 0);
        EXPECT_GT(settings.way_settings(w).speed_forward.y, 0.0f);
      }

      const SubLevelGraphics& graphics = sub_level.graphics();
      EXPECT_GT(graphics.frame_sprite_count(), 0u);
      EXPECT_GT(graphics.desktop_lx(), 0.0f);
      EXPECT_GT(graphics.desktop_ly(), 0.0f);
      EXPECT_FALSE(graphics.way_file().empty());
      EXPECT_FALSE(graphics.contour_file().empty());
      EXPECT_FALSE(graphics.background_image().empty());
      EXPECT_LT(graphics.platform_limit_left(), graphics.platform_limit_right());
    }
  }
}

TEST_F(SampleCampaign, RecordsNameAHolderForEverySubLevel) {
  const Levels levels(data("levels-xml"), data("levels-xml/GraphicsSettings"));
  lark::XmlValueMap records;
  ASSERT_TRUE(records.load(data("records.xml").c_str()));
  for (unsigned l = 0; l < levels.count(); ++l) {
    for (unsigned s = 0; s < levels.get(l).sub_level_count(); ++s) {
      const std::string prefix = "sub_level_" + std::to_string(l) + "_" + std::to_string(s) + "/@";
      EXPECT_FALSE(records.get((prefix + "name").c_str()).empty()) << prefix;
      // Smaller is better for these two: a 0 could never be beaten.
      const lark::ConfigAttribute lives(records.get((prefix + "lifes_expend").c_str()));
      const lark::ConfigAttribute time(records.get((prefix + "time_expend").c_str()));
      EXPECT_GT(static_cast<unsigned>(lives), 0u) << prefix;
      EXPECT_GT(static_cast<float>(time), 0.0f) << prefix;
    }
  }
}

}  // namespace
}  // namespace nurax::ob::core
