/*
 * Checks the rules of a Game from the outside: what start() creates, when time stands still, how
 * lives and coins change, what a reset keeps, and how chains and ways are looked up. Most tests
 * build a GameFixture from options, act on its Game and then compare state with the recorded
 * actions and object counts. The fixture builds the Game without starting it, so tests that need
 * chains or running time call start() or start_empty() first.
 */
#include "logic/game/game.h"

#include <gtest/gtest.h>
#include <boost/function/function_base.hpp>
#include <boost/make_shared.hpp>

#include <cstdint>
#include <vector>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;
using test::polyline_way;

TEST(Game, StartSpawnsOneChainPerWayBehindItsStartPoint) {
  GameOptions options;
  options.ways = {polyline_way({{0, 200}, {1000, 200}}, 100, 900)};
  GameFixture f(options);
  f.start();

  // The way's chain, then the supply.
  ASSERT_EQ(f.game().chains().size(), 4u);
  const Sequence& chain = *f.game().chains().front();
  ASSERT_TRUE(f.game().is_game_way(&chain.way()));
  ASSERT_EQ(chain.size(), 10u);
  float x = 100.0f;
  // Pieces are stored rear to front, so the reverse walk begins at the front piece, on the start
  // point at x = 100. Each next one lies 25 further back, which puts the tenth at 100 - 9 * 25 =
  // -125, before the way's first point.
  for (auto it = chain.pieces().rbegin(); it != chain.pieces().rend(); ++it, x -= 25.0f) {
    EXPECT_NEAR((*it)->position().x, x, 1e-3f);
    EXPECT_FLOAT_EQ((*it)->position().y, 200.0f);
    EXPECT_EQ((*it)->kind(), ball_kind_plain);
    EXPECT_TRUE((*it)->colour() >= color_red && (*it)->colour() <= color_blue);
  }
  EXPECT_TRUE(chain.head_region());
  EXPECT_TRUE(chain.tail_region());
  EXPECT_EQ(chain.speed(), options.way_settings.speed_roll_out);
  // Platform, ten pieces, two regions, seven supply pieces, the door and
  // the lift.
  EXPECT_EQ(f.objects_added(), 22u);
  // Starting adds 1 + 10 + 2 + 7 + 1 + 1 = 22 objects but reports no action.
  EXPECT_TRUE(f.actions().empty());
}

// A new game seeds the generator from the clock through the seed filter,
// where a recording demo keeps the seed and a played one gives it back.
TEST(Game, ANewGameSeedsTheGeneratorThroughTheClockSeedFilter) {
  std::vector<std::uint32_t> offered;
  platform::set_clock_seed_filter([&offered](std::uint32_t seed) {
    offered.push_back(seed);
    return 12345u;
  });
  // Seeds with another number first, so that a Game that left the generator alone would not give
  // the draw expected from 12345.
  platform::srand(1);
  const Game game;
  const int first = platform::rand();
  // The filter is global and refers to the local list, so it has to go before this test ends, or a
  // later Game would call into a dead variable.
  platform::set_clock_seed_filter(nullptr);
  std::uint32_t state = 12345;
  EXPECT_EQ(first, platform::next_classic_rand(state));
  EXPECT_EQ(offered.size(), 1u);
}

TEST(Game, StandsStillWhileUnstartedOrPaused) {
  GameFixture f;
  f.step(5);
  EXPECT_EQ(f.game().time(), 0.0f);
  EXPECT_EQ(f.objects_added(), 0u);

  f.start();
  f.game().pause();
  const std::size_t added = f.objects_added();
  f.fire(color_red, 400);
  // Dropped so that the check below sees only what the 50 paused steps report, not what firing
  // did.
  f.clear_actions();
  f.step(50);
  EXPECT_EQ(f.game().time(), 0.0f);
  EXPECT_TRUE(f.actions().empty());
  EXPECT_EQ(f.objects_added(), added + 1);  // only the piece loaded by hand
}

TEST(Game, LosingTheLastLifeIsGameOver) {
  struct Case {
    std::int32_t lives;
    std::size_t game_overs;
  };
  for (const Case c : {Case{1, 1}, Case{3, 0}}) {
    GameFixture f;
    f.game().set_game_stats({c.lives, 0, 0, {}});
    // No step is needed: the life is taken and GameOver reported within this call. With 1 life, 0
    // remain and the game is over; with 3, 2 remain and nothing is reported.
    f.game().lose_life();
    EXPECT_EQ(f.game().lives(), c.lives - 1);
    EXPECT_EQ(f.game().stage_state(), Game::stage_losing_life);
    EXPECT_EQ(f.count(GameAction::GameOver), c.game_overs) << c.lives;
  }
}

TEST(Game, CoinsGiveLivesByTheRule) {
  struct Case {
    std::int32_t coins_for_life;
    std::int32_t lives_after_ten;
  };
  // A rule of 0 never gives a life (and divides by nothing).
  for (const Case c : {Case{5, 5}, Case{3, 6}, Case{0, 3}}) {
    GameOptions options;
    options.rules.coins_for_life = c.coins_for_life;
    GameFixture f(options);
    // From 3 lives, a rule of 5 gives one at coins 5 and 10, making 5; a rule of 3 gives one at 3,
    // 6 and 9, making 6. The coins are not spent, so the count still reaches 10.
    for (int i = 0; i < 10; ++i) f.game().add_coin();
    EXPECT_EQ(f.game().coins(), 10);
    EXPECT_EQ(f.game().lives(), c.lives_after_ten) << c.coins_for_life;
  }
}

TEST(Game, ResetEmptiesTheGameButKeepsItsPauseAndDropsTheActionCallback) {
  GameFixture f;
  f.start();
  f.game().pause();
  f.game().reset();
  EXPECT_EQ(f.game().pause_count(), 1);
  EXPECT_FALSE(f.game().started());
  EXPECT_TRUE(f.game().chains().empty());
  EXPECT_TRUE(f.game().ways().empty());
  EXPECT_FALSE(f.game().mission());
  EXPECT_FALSE(f.game().contour_way());
  EXPECT_EQ(f.game().rules(), GameRules{});
  // One life is set so that losing it reaches the GameOver report, which then calls the empty
  // callback.
  f.game().set_game_stats({1, 0, 0, {}});
  EXPECT_THROW(f.game().lose_life(), boost::bad_function_call);  // GameOver has nowhere to go
}

// The view pauses around a restart or a new build and resumes once after it.
TEST(Game, APauseTakenBeforeAResetAndBuildIsLiftedByOneResume) {
  GameFixture f;
  f.start();
  f.game().pause();
  // Building resets the Game, so it has to be started again, yet the pause count of 1 survives and
  // the next steps leave the time at 0.
  f.build();
  f.start();
  f.step(3);
  EXPECT_EQ(f.game().time(), 0.0f);
  f.game().resume();
  EXPECT_EQ(f.game().pause_count(), 0);
  f.step(3);
  EXPECT_FLOAT_EQ(f.game().time(), 3 * 0.032f);
}

TEST(Game, ChainListRunsFromTheRearMostToTheFrontMostChainOfEachWay) {
  GameOptions options;
  options.ways = {polyline_way({{-200, 200}, {1000, 200}}, 200), polyline_way({{-200, 300}, {1000, 300}}, 200)};
  GameFixture f(options);
  f.start_empty();
  // Placed out of order on purpose: the chain at 300 has to be inserted before the one at 500,
  // while the one at 800 goes to the end. Order holds only within a way, so the other way's chain
  // at 100 may stand after the one at 500.
  Sequence& middle = f.place_chain({1, 2, 3}, 500);
  Sequence& other_way = f.place_chain({1, 2, 3}, 100, 1);
  Sequence& behind = f.place_chain({1, 2, 3}, 300);
  Sequence& ahead = f.place_chain({1, 2, 3}, 800);
  std::vector<const Sequence*> order;
  for (const auto& chain : f.game().chains()) {
    // Chains removed by start_empty() stay listed until the next step, and none is taken here.
    if (!f.game().is_chain_removed(*chain)) order.push_back(chain.get());
  }
  EXPECT_EQ(order, (std::vector<const Sequence*>{&behind, &middle, &other_way, &ahead}));
  EXPECT_EQ(f.game().previous_chain_on_way(middle), &behind);
  EXPECT_EQ(f.game().next_chain_on_way(middle), &ahead);
  EXPECT_EQ(f.game().first_chain_on_way(&f.way(0)), &behind);
  EXPECT_EQ(f.game().last_chain_on_way(&f.way(0)), &ahead);
  EXPECT_EQ(f.game().next_chain_on_way(other_way), nullptr);
}

TEST(Game, WaySettingsAreLookedUpByWayAndBoundsChecked) {
  GameOptions options;
  options.way_settings.path_roll_out = 77.0f;
  GameFixture f(options);
  Game& game = f.game();
  EXPECT_EQ(game.way_settings(&f.way()).path_roll_out, 77.0f);
  // The contour and the straight supply ways have no record of their own.
  EXPECT_EQ(game.way_settings(game.contour_way().get()), core::WaySettings{});
  // A null way gets the default settings too, so callers need no check of their own.
  EXPECT_EQ(game.way_settings(nullptr), core::WaySettings{});
  EXPECT_EQ(game.reference_speed(game.contour_way().get()), game.contour_speed());
  EXPECT_EQ(game.reference_speed(&f.way()), options.way_settings.speed_forward);
  EXPECT_TRUE(game.is_game_way(&f.way()));
  EXPECT_FALSE(game.is_game_way(game.contour_way().get()));
  EXPECT_TRUE(f.way().open_ends());
}

TEST(Game, ContourBuildsTheFeedWaysAndTheLiftFromItsEnds) {
  GameFixture f;
  const Game& game = f.game();
  // Halfway between the contour's ends at x = 20 and x = 780, at their height of 580. Both feed
  // ways run inward to this point and the lift way rises to it, so the three meet there.
  const math::Point2<float> middle{400, 580};
  EXPECT_EQ(game.left_feed_way()->points().front().position(), (math::Point2<float>{20, 580}));
  EXPECT_EQ(game.left_feed_way()->points().back().position(), middle);
  EXPECT_EQ(game.right_feed_way()->points().front().position(), (math::Point2<float>{780, 580}));
  EXPECT_EQ(game.right_feed_way()->points().back().position(), middle);
  // Storage 3: 12.5 * (3 * 4 + 2) below the field.
  EXPECT_EQ(game.lift_way()->points().front().position(), (math::Point2<float>{400, 175 + 600}));
  EXPECT_EQ(game.lift_way()->points().back().position(), middle);
  EXPECT_EQ(game.way_ref(game.lift_way().get()), game.lift_way());
}

}  // namespace
}  // namespace nurax::ob::logic
