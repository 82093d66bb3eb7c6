#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/xml_value_map.h"
#include "core/levels.h"
#include "logic/chain/sequence.h"
#include "logic/game/game_action.h"
#include "logic/game_fixture.h"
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
      // A speed above its maximum is never clamped.
      EXPECT_LE(std::fabs(settings.contour_speed().x), settings.contour_speed().y);
      for (unsigned w = 0; w < settings.way_count(); ++w) {
        const WaySettings& way = settings.way_settings(w);
        EXPECT_GT(way.sequences_size, 0);
        EXPECT_GT(way.speed_forward.y, 0.0f);
        EXPECT_LE(std::fabs(way.speed_roll_out.x), way.speed_roll_out.y);
        // Copied whole into every chain each step while a life is lost: a
        // speed of its own, or the chains crawl into the end.
        EXPECT_GT(way.speed_roll_in.x, 0.0f);
        EXPECT_LE(way.speed_roll_in.x, way.speed_roll_in.y);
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

// The sample sub-levels name way files that are not shipped; a way across
// the 800 by 600 field in three runs stands in for them: it enters from the
// left and is 2240 long from its start point to its end. A second way is its
// mirror image.
boost::shared_ptr<logic::Way> field_way(bool mirrored) {
  std::vector<math::Point2<float>> points{{-100, 80}, {720, 80}, {720, 200}, {80, 200}, {80, 320}, {720, 320}};
  if (mirrored) {
    for (math::Point2<float>& p : points) p.x = 800.0f - p.x;
  }
  return logic::test::polyline_way(points, 100.0f, 2340.0f, 2200.0f);
}

// What the level builder takes from a sub-level: its rules, colours and
// mission (the way settings follow once the Game is built).
logic::test::GameOptions options_of(const SubLevelSettings& settings) {
  logic::test::GameOptions options;
  for (unsigned w = 0; w < settings.way_count(); ++w) options.ways.push_back(field_way(w % 2 == 1));
  options.colours.resize(settings.color_count());
  settings.colors(options.colours.data(), settings.color_count());
  options.rules = {settings.storage(),
                   settings.bonus_range().first,
                   settings.bonus_range().second,
                   settings.coin_range().first,
                   settings.coin_range().second,
                   settings.coins_for_life(),
                   settings.time_block_shoot(),
                   800.0f,
                   600.0f};
  options.mission_pieces = settings.complete_level_count();
  return options;
}

std::size_t chains_on_game_ways(logic::Game& game) {
  std::size_t count = 0;
  for (const auto& chain : game.chains()) {
    if (!game.is_chain_removed(*chain) && game.is_game_way(&chain->way()) && !chain->empty()) ++count;
  }
  return count;
}

// Played as a new user would: nobody shoots, a chain reaches the end and a
// life is lost; then every chain rolls into the end and the loss is
// reported within a few seconds, not minutes.
TEST_F(SampleCampaign, ALostLifeRollsEveryChainIntoTheEndWithinTenSeconds) {
  const Levels levels(data("levels-xml"), data("levels-xml/GraphicsSettings"));
  for (unsigned l = 0; l < levels.count(); ++l) {
    for (unsigned s = 0; s < levels.get(l).sub_level_count(); ++s) {
      SCOPED_TRACE(to_string(Stage(static_cast<int>(l), static_cast<int>(s))));
      const SubLevelSettings& settings = levels.get(l).get(s).settings();
      logic::test::GameFixture f(options_of(settings));
      for (unsigned w = 0; w < settings.way_count(); ++w) {
        // Scaled with the level's geometry, as the level builder does.
        WaySettings way = settings.way_settings(w);
        way.scale(0.78125f);
        f.game().set_way_settings(w, way);
      }
      f.start();
      while (f.game().stage_state() == logic::Game::stage_playing && f.game().time() < 600.0f) f.step();
      ASSERT_EQ(f.game().stage_state(), logic::Game::stage_losing_life);

      const float lost_at = f.game().time();
      const std::size_t rolling = chains_on_game_ways(f.game());
      while (f.count(logic::GameAction::LifeLost) == 0 && f.game().time() - lost_at < 10.0f) f.step();
      EXPECT_EQ(f.count(logic::GameAction::LifeLost), 1u);
      EXPECT_EQ(chains_on_game_ways(f.game()), 0u);
      EXPECT_GE(f.count(logic::GameAction::SequenceRollInComplete), rolling);
    }
  }
}

}  // namespace
}  // namespace nurax::ob::core
