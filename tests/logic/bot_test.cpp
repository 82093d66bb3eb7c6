// Whole sub-levels played by a scripted player: the supply, the lift and the
// launcher keep the game going until the mission ends.
#include <gtest/gtest.h>

#include "bot.h"
#include "game_fixture.h"
#include "logic/game/mission.h"

namespace nurax::ob::logic {
namespace {

// Chains that roll in slowly enough for the player to clear some of them.
test::GameOptions playable(std::uint32_t seed) {
  test::GameOptions options;
  options.seed = seed;
  options.colours = {color_red, color_green, color_blue, color_yellow};
  options.mission_pieces = 60;
  options.way_settings = test::rolling_way_settings();
  options.way_settings.speed_roll_out = {60.0f, 60.0f, 200.0f};
  options.way_settings.speed_forward = {15.0f, 15.0f, 100.0f};
  options.way_settings.path_for_next_sequence = 300.0f;
  options.way_settings.sequences_size = 25;
  options.rules.time_block_shoot = 1.0f;
  return options;
}

TEST(Bot, PlaysSubLevelsToTheirEndWithoutStalling) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    test::GameFixture f(playable(seed));
    f.start();
    test::Bot bot(f.game());
    // Five minutes of game time at most.
    EXPECT_TRUE(bot.play(10000)) << "seed " << seed;
    const std::int32_t state = f.game().mission()->state();
    EXPECT_TRUE(state == Mission::Complete || state == Mission::Failed) << "seed " << seed;
    // The supply keeps the launcher loaded: never two seconds empty-handed.
    EXPECT_LT(bot.longest_empty_handed(), 64) << "seed " << seed;
    EXPECT_GT(f.count(GameAction::Shoot), 20u) << "seed " << seed;
  }
}

}  // namespace
}  // namespace nurax::ob::logic
