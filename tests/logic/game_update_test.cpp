// The update step: path ends, lives, the stage end, determinism.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/medals.h"
#include "logic/game/medals_stats.h"
#include "logic/game/mission.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;

// Colours run from 1 up to the given count, so rolling(4) yields 1, 2, 3, 4. With these way
// settings the chain advances by itself, and a test gets it to the end of the path just by
// stepping.
GameOptions rolling(std::int32_t colours = 3) {
  GameOptions options;
  options.way_settings = test::rolling_way_settings();
  options.colours.resize(static_cast<std::size_t>(colours));
  for (std::int32_t i = 0; i < colours; ++i) options.colours[static_cast<std::size_t>(i)] = i + 1;
  return options;
}

// Steps until the condition holds; false when it did not within the steps.
template <class Condition>
bool step_until(GameFixture& f, Condition condition, int steps = 2000) {
  // The condition is tested before each step, so one that already holds costs no step and leaves
  // the game as it was.
  for (int i = 0; i < steps; ++i) {
    if (condition()) return true;
    f.step();
  }
  // One more test after the loop, or a condition met by the very last step would be reported as
  // missed.
  return condition();
}

// The first stat is the number of lives: starting from 1, the loss leaves 0 and raises GameOver at
// once. The mission stays Running until the chain has rolled in and a further 1.5 seconds of game
// time have passed.
TEST(GameUpdate, ChainReachingTheEndWithTheLastLifeFailsTheMissionAfterTheDelay) {
  GameFixture f(rolling());
  f.game().set_game_stats({1, 0, 0, {}});
  f.start();
  ASSERT_TRUE(step_until(f, [&] { return f.game().stage_state() == Game::stage_losing_life; }));
  EXPECT_EQ(f.game().lives(), 0);
  EXPECT_EQ(f.count(GameAction::GameOver), 1u);

  ASSERT_TRUE(step_until(f, [&] { return f.count(GameAction::SequenceRollInComplete) == 1; }));
  // The delay counts from the step that completes the roll-in, not from the loss of the life. The
  // extra 0.1 leaves room for the clock advancing in whole steps.
  const float rolled_in = f.game().time();
  EXPECT_EQ(f.game().mission()->state(), Mission::Running);
  ASSERT_TRUE(step_until(f, [&] { return f.game().mission()->is_finished(); }));
  EXPECT_EQ(f.game().mission()->state(), Mission::Failed);
  EXPECT_GE(f.game().time() - rolled_in, 1.5f);
  EXPECT_LT(f.game().time() - rolled_in, 1.5f + 0.1f);
  // A hundred further steps would expose an action that is raised again on later updates. The last
  // life is reported as GameOver and not as LifeLost as well.
  f.step(100);
  EXPECT_EQ(f.count(GameAction::GameOver), 1u);
  EXPECT_EQ(f.count(GameAction::LifeLost), 0u);
}

// Two lives become one, so the mission does not fail. It stays Running in the lost state until
// restart_stage() is called.
TEST(GameUpdate, ChainReachingTheEndWithLivesLeftReportsTheLostLifeOnce) {
  GameFixture f(rolling());
  f.game().set_game_stats({2, 0, 0, {}});
  f.start();
  ASSERT_TRUE(step_until(f, [&] { return f.count(GameAction::LifeLost) == 1; }));
  EXPECT_EQ(f.game().lives(), 1);
  EXPECT_TRUE(f.game().life_reported());
  f.step(100);
  EXPECT_EQ(f.count(GameAction::LifeLost), 1u);
  EXPECT_EQ(f.count(GameAction::GameOver), 0u);
  EXPECT_EQ(f.game().mission()->state(), Mission::Running);

  // The view answers with a restart: a fresh chain enters again.
  f.game().restart_stage();
  EXPECT_EQ(f.count(GameAction::StageRestarted), 1u);
  EXPECT_EQ(f.game().stage_state(), Game::stage_playing);
  EXPECT_EQ(f.game().time(), 0.0f);
  EXPECT_FALSE(f.game().life_reported());
  // One chain lies on the game way, and three belong to the supply: one from each end of the
  // contour and one on the left feed way. The order matters, since front() is taken to be the
  // way's chain.
  ASSERT_EQ(f.game().chains().size(), 4u);  // the way's chain, then the supply
  EXPECT_EQ(f.game().chains().front()->size(), 10u);
  EXPECT_TRUE(f.game().is_game_way(&f.game().chains().front()->way()));
}

// The loss of a life takes precedence: mission progress that arrives in stage_losing_life must not
// turn the stage into stage_complete, nor take a second life. The count of 2 is the starting 3
// less the one already lost.
TEST(GameUpdate, MissionFulfilledWhileALifeIsLostCostsNoMoreLives) {
  GameFixture f(rolling());
  f.start();
  ASSERT_TRUE(step_until(f, [&] { return f.game().stage_state() == Game::stage_losing_life; }));
  f.game().add_mission_progress(100.0f);
  f.step(200);
  EXPECT_EQ(f.game().lives(), 2);
  EXPECT_EQ(f.game().stage_state(), Game::stage_losing_life);
  EXPECT_EQ(f.count(GameAction::LifeLost), 1u);
}

TEST(GameUpdate, FulfilledMissionRollsTheChainsBackAndCompletesTheStage) {
  GameFixture f(rolling());
  f.start();
  f.step(60);
  // The mission is fulfilled at 100: 99.99 leaves the stage playing, and one more unit makes
  // 100.99. Each amount is followed by a step because the update is what moves the stage on.
  f.game().add_mission_progress(99.99f);
  f.step();
  EXPECT_EQ(f.game().stage_state(), Game::stage_playing);
  f.game().add_mission_progress(1.0f);
  f.step();
  EXPECT_EQ(f.game().stage_state(), Game::stage_complete);
  EXPECT_EQ(f.count(GameAction::LevelCompleteEffectStart), 1u);
  ASSERT_TRUE(step_until(f, [&] { return f.game().mission()->is_finished(); }));
  EXPECT_EQ(f.game().mission()->state(), Mission::Complete);
  EXPECT_EQ(f.game().first_chain_on_way(&f.way()), nullptr);
  // The sweep scored the path between the chain and the end point.
  const auto effects = f.payloads<GameActionLevelCompleteEffect>(GameAction::LevelCompleteEffect);
  ASSERT_FALSE(effects.empty());
  EXPECT_TRUE(effects.back()->final);
  EXPECT_GT(effects.back()->points, 0);
  // Nothing else scores in this run, so the last effect has to carry the whole score.
  EXPECT_EQ(f.game().score(), effects.back()->points);
  EXPECT_EQ(f.count(GameAction::LifeLost) + f.count(GameAction::GameOver), 0u);
}

TEST(GameUpdate, CreatureRollingBackOutOfItsEntryComesHome) {
  // Declared before the fixture, so the norms are in place when the game is built and the skin is
  // destroyed after it.
  test::ScopedSkin skin;
  skin.set_norms(ostrels_back_home, "1;2;3");
  GameFixture f;
  f.start_empty();
  Sequence& chain = f.place_chain({1, 2, 3, 1}, 300, 0, true);  // front piece at x = 100
  chain.speed().x = -300.0f;
  ASSERT_TRUE(step_until(
      f, [&] { return f.count(GameAction::OstrelBackHome) == 1; }, 200));
  EXPECT_EQ(f.payloads<GameActionOstrelBackHome>(GameAction::OstrelBackHome).at(0)->way, &f.way());
  EXPECT_EQ(f.game().medal_tally().back_home, 1);
  // The first norm is 1, so a single creature coming home already earns the medal with index 0.
  const auto medal = f.payloads<GameActionMedal>(GameAction::Medal).at(0);
  EXPECT_EQ(medal->medal, (MedalId{ostrels_back_home, 0}));
  // Laid out again from the start point, at rest.
  EXPECT_EQ(chain.speed().x, 0.0f);
  // The front piece sits at the start point and three others follow at a spacing of 25, which puts
  // the rear one at 0 - 3 * 25 = -75.
  EXPECT_NEAR(chain.front_piece()->position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(chain.rear_piece()->position().x, -75.0f, 1e-3f);
  EXPECT_TRUE(chain.head_region()->is_seated());
}

// With the same rolling settings a chain otherwise costs a life at the end. Here the 3 lives stay,
// and a non-empty chain on the game way must still have path ahead of its front piece. Supply
// chains are passed over, as their positions do not refer to this way.
TEST(GameUpdate, AutoTestingDropsPiecesAtTheEndAndNeverLosesALife) {
  test::ScopedSettings settings;
  settings.set("debug/@auto_testing", "true");
  GameFixture f(rolling());
  f.start();
  f.step(400);
  EXPECT_EQ(f.game().lives(), 3);
  EXPECT_EQ(f.game().stage_state(), Game::stage_playing);
  for (const auto& chain : f.game().chains()) {
    if (!chain->empty() && f.game().is_game_way(&chain->way())) {
      EXPECT_GT(f.way().distance_to_end(chain->front_piece()->way_position()), 0.0f);
    }
  }
}

// Chains on two ways, new ones entering, shots from several places.
std::vector<std::string> play(std::uint32_t seed) {
  GameOptions options = rolling(4);
  options.seed = seed;
  options.way_settings.sequences_dtime = 4.0f;
  options.way_settings.path_for_next_sequence = 150.0f;
  options.way_settings.speed_forward = {40.0f, 40.0f, 300.0f};
  options.way_settings.speed_roll_out = {120.0f, 120.0f, 300.0f};
  options.way_settings.path_roll_out = 100.0f;
  options.way_settings.roll_out_braking = -200.0f;
  options.ways = {test::polyline_way({{-200, 200}, {1000, 200}}, 200, 1100, 900),
                  test::polyline_way({{1000, 320}, {500, 320}, {500, 400}, {-200, 400}}, 200, 1300, 1000)};
  GameFixture f(options);
  f.start();
  for (int i = 0; i < 600; ++i) {
    // A shot every 25 steps makes 24 in all. The colour cycles through 1 to 4, and the x position
    // stays within 120 to 679: step 25 gives colour 2 at 120 + 925 % 560 = 485. Both derive from i
    // alone, so runs differ in nothing but the seed.
    if (i % 25 == 0) f.fire(1 + i / 25 % 4, 120.0f + static_cast<float>(i * 37 % 560));
    f.step();
  }
  // The transcript is followed by the final colour and position of the pieces, so a drift that
  // raised no action still makes two logs differ.
  std::vector<std::string> log = f.transcript();
  for (const auto& chain : f.game().chains()) {
    for (const auto& piece : chain->pieces()) {
      log.push_back(std::to_string(piece->colour()) + "@" + std::to_string(piece->position().x) + "," +
                    std::to_string(piece->position().y));
    }
  }
  return log;
}

TEST(GameUpdate, SameSeedAndInputsGiveTheSameGame) {
  const std::vector<std::string> first = play(7);
  EXPECT_EQ(play(7), first);
  // A different seed must change the log, or equality for the same seed would say nothing about
  // the random draws.
  EXPECT_NE(play(8), first);
  // rfind with position 0 matches at the start of the line only. Requiring such a line keeps the
  // comparison from passing on games in which no shot scored.
  EXPECT_GT(std::count_if(first.begin(), first.end(), [](const std::string& line) { return line.rfind("0 ", 0) == 0; }),
            0);  // shots scored
}

}  // namespace
}  // namespace nurax::ob::logic
