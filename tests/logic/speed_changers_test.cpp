/*
 * Applies the speed rules to chains placed at chosen arcs and compares the speed triple they
 * leave: x is the current speed, y its limit and z the acceleration. Which rule takes charge
 * depends on the chain's place, its neighbours, the head and tail regions it carries and the state
 * of the game. The rules are called by hand, and only the case of a won stage steps the game
 * first.
 */
#include "logic/chain/speed_changers.h"

#include <cmath>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;

// The default way starts at arc 200 and ends at arc 1000.
GameOptions ruled() {
  GameOptions options;
  core::WaySettings& way = options.way_settings;
  way = test::rolling_way_settings();
  // The second numbers differ between these triples, so a result shows which rule wrote it: 250
  // for rolling out, 200 for forward movement, 300 for rolling in.
  way.speed_roll_out = {220.0f, 250.0f, 500.0f};
  way.path_roll_out = 200.0f;
  way.roll_out_braking = -400.0f;
  way.speed_forward = {0.0f, 200.0f, 500.0f};
  way.speed_roll_in = {0.0f, 300.0f, 1000.0f};
  return options;
}

// The constructor already starts the game, so a test can place its chains at once; apply() makes a
// single pass of the rules over one chain.
struct Rules : GameFixture {
  Rules() : GameFixture(ruled()) { start_empty(); }
  void apply(Sequence& chain) { game().speed_rules().apply(chain); }
};

TEST(SpeedChangers, RollingOutKeepsItsLimitsUntilPastTheRollOutPathThenBrakes) {
  Rules f;
  // The leading piece at 380 is 180 past the start, still within the roll-out path of 200, so the
  // limits stay.
  Sequence& chain = f.place_chain({1, 2, 3}, 380, 0, true);
  chain.set_speed({220, 250, 500});
  f.apply(chain);
  EXPECT_EQ(chain.speed(), (SpeedTriple{220, 250, 500}));

  chain.move(30);  // the leading piece 210 past the start
  f.apply(chain);
  EXPECT_EQ(chain.speed(), (SpeedTriple{220, 250, -400}));
  // Braking writes nothing while the chain is faster than cruising speed.
  f.apply(chain);
  EXPECT_EQ(chain.speed(), (SpeedTriple{220, 250, -400}));

  // At 200 the chain no longer exceeds the forward limit, so the forward limits take over: y goes
  // from 250 to 200 and z from -400 to 500.
  chain.speed().x = 200.0f;
  f.apply(chain);
  EXPECT_EQ(chain.speed(), (SpeedTriple{200, 200, 500}));
}

TEST(SpeedChangers, SameColourAcrossTheGapPullsBackHarderWithEachConnection) {
  struct Case {
    std::int32_t behind_front, ahead_rear, combo, stored_combo;
    SpeedTriple limits;
  };
  // speed_go_back (150, -400); increments 100 and -150 per connection.
  for (const Case c : {Case{2, 2, 0, 1, {0, 150, -400}}, Case{2, 2, 1, 1, {0, 150, -400}},
                       Case{2, 2, 3, 3, {0, 350, -700}}, Case{9, 2, 1, 1, {0, 150, -400}},
                       Case{2, 9, 1, 1, {0, 150, -400}}, Case{1, 2, 0, 0, {0, 0, 0}}, Case{0, 0, 0, 0, {0, 0, 0}}}) {
    // The first connection adds nothing, so a count of 3 gives 150 + 2 * 100 = 350 and -400 - 2 *
    // 150 = -700. A 9 on either side pulls like an equal colour, two zeros do not, and a match
    // with count 0 stores 1.
    Rules f;
    f.place_chain({1, c.behind_front}, 300);
    Sequence& ahead = f.place_chain({c.ahead_rear, 3, 3}, 500);
    ahead.set_speed({0, 1, 1});
    ahead.set_combo_count(c.combo);
    f.apply(ahead);
    EXPECT_EQ(ahead.speed(), c.limits) << c.behind_front << ' ' << c.ahead_rear << ' ' << c.combo;
    EXPECT_EQ(ahead.combo_count(), c.stored_combo) << c.combo;
  }
}

TEST(SpeedChangers, UsualMovementSlowsDownNearTheEnd) {
  struct Case {
    float front_at, max_speed;
  };
  // 1.5 * sqrt(d) + 5 below d = 500; the forward speed is 200.
  for (const Case c : {Case{600, 35}, Case{900, 20}, Case{400, 200}, Case{500, 200}, Case{1050, 5}, Case{999, 6.5f}}) {
    Rules f;
    // The way ends at 1000, so a front at 600 has d = 400 and gets 1.5 * 20 + 5 = 35. At 500 d is
    // exactly 500 and the full 200 still holds; past the end, at 1050, the minimum of 5 remains.
    Sequence& chain = f.place_chain({1, 2, 3}, c.front_at, 0, true);
    f.apply(chain);
    EXPECT_FLOAT_EQ(chain.speed().y, c.max_speed) << c.front_at;
    EXPECT_EQ(chain.speed().z, 500.0f) << c.front_at;
  }
}

TEST(SpeedChangers, ChainsOffTheWaysOfTheGameKeepTheirSpeed) {
  Rules f;
  for (const boost::shared_ptr<Way>& way : {f.game().contour_way(), f.game().left_feed_way(), f.game().lift_way()}) {
    const auto chain = boost::make_shared<Sequence>(&f.game(), way, SpeedTriple{1, 2, 3});
    chain->spawn(
        1, 1, way->start_position(), 1, [] { return color_red; }, false);
    f.apply(*chain);
    EXPECT_EQ(chain->speed(), (SpeedTriple{1, 2, 3}));
  }
}

TEST(SpeedChangers, ASmallFrontChainGivesItsCreatureUpAndRollsBack) {
  // With a creature behind, its tail and that creature's head go.
  Rules f;
  Sequence& behind = f.place_chain({1, 1, 1}, 300, 0, true);
  Sequence& small = f.place_chain({2, 2}, 500, 0, true);
  // Both positions are read before apply(), which removes the two regions they come from.
  const math::Point2<float> head = behind.head_region()->position();
  const math::Point2<float> tail = small.tail_region()->position();
  f.apply(small);
  EXPECT_FALSE(small.tail_region());
  EXPECT_FALSE(behind.head_region());
  EXPECT_TRUE(small.head_region());
  EXPECT_EQ(f.action_types(), (std::vector<std::int32_t>{GameAction::HeadAndTailDestroing, GameAction::MedalsStats}));
  const auto destroyed = f.payloads<GameActionHeadAndTailDestroing>(GameAction::HeadAndTailDestroing).at(0);
  EXPECT_EQ(destroyed->head, head);
  EXPECT_EQ(destroyed->tail, tail);
  EXPECT_EQ(small.speed(), (SpeedTriple{0, 100, -300}));
  // Still in charge while it rolls back.
  small.speed().x = -40.0f;
  f.apply(small);
  EXPECT_EQ(small.speed(), (SpeedTriple{-40, 100, -300}));

  // Alone on its way it only rolls back.
  Rules alone;
  Sequence& only = alone.place_chain({2, 2}, 500, 0, true);
  alone.apply(only);
  EXPECT_TRUE(only.tail_region());
  EXPECT_TRUE(alone.actions().empty());
  EXPECT_EQ(only.speed(), (SpeedTriple{0, 100, -300}));
}

TEST(SpeedChangers, LosingALifeOrWinningRollsTheCreaturesInOrBack) {
  Rules f;
  Sequence& creature = f.place_chain({1, 2, 3}, 400, 0, true);
  Sequence& front = f.place_chain({1, 2, 3}, 600);
  // The front chain receives the creature's head, so one creature is spread over two chains and
  // each part can get limits of its own.
  front.set_head_region(creature.take_head_region());
  f.game().set_game_stats({3, 0, 0, {}});
  f.game().lose_life();
  f.apply(creature);
  f.apply(front);
  EXPECT_EQ(creature.speed(), (SpeedTriple{0, 300, 1000}));
  EXPECT_EQ(front.speed(), (SpeedTriple{0, 0, 0}));

  Rules won;
  Sequence& rear = won.place_chain({1, 2, 3}, 400, 0, true);
  Sequence& ahead = won.place_chain({1, 2, 3}, 600);
  ahead.set_head_region(rear.take_head_region());
  won.game().add_mission_progress(100.0f);
  won.step();
  ASSERT_EQ(won.game().stage_state(), Game::stage_complete);
  won.apply(rear);
  won.apply(ahead);
  EXPECT_EQ(rear.speed().y, 0.0f);
  EXPECT_EQ(rear.speed().z, 0.0f);
  // On a win the roles swap: the front chain gets the roll-in speed of 300 with the acceleration
  // of 1000 negated, and the rear one is held at zero limits.
  EXPECT_EQ(ahead.speed().y, 300.0f);
  EXPECT_EQ(ahead.speed().z, -1000.0f);
}

}  // namespace
}  // namespace nurax::ob::logic
