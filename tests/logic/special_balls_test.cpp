// Bomb, lightning and aiming-hit pieces: their reach, intensifying and the
// bomb's explosion.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball_bonus.h"
#include "logic/ball/ball_free.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/bonus/bonus_type.h"
#include "logic/chain/sequence.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

TEST(SpecialBalls, ReachDependsOnTheIntensiveFlag) {
  const test::ScopedSettings settings;  // the reach comes from the configuration
  BallBomb bomb(3000);
  BallLightning lightning(3000);
  BallAimingHit aiming(3000);
  EXPECT_EQ(bomb.kind(), ball_kind_bomb);
  EXPECT_EQ(bomb.colour(), color_none);
  EXPECT_EQ(lightning.kind(), ball_kind_lightning);
  EXPECT_EQ(aiming.kind(), ball_kind_aiming_hit);
  EXPECT_EQ(bomb.radius(), 100.0f);
  EXPECT_EQ(lightning.width(), 50.0f);
  EXPECT_EQ(aiming.radius(), 100.0f);
  for (BallBonus* piece : std::initializer_list<BallBonus*>{&bomb, &lightning, &aiming}) {
    EXPECT_TRUE(make_intensive(*piece));
    EXPECT_TRUE(piece->intensive());
    EXPECT_FALSE(make_intensive(*piece));
  }
  EXPECT_EQ(bomb.radius(), 200.0f);
  EXPECT_EQ(lightning.width(), 100.0f);
  EXPECT_EQ(aiming.radius(), 200.0f);
}

TEST(SpecialBalls, CatchingTheBombAgainIntensifiesItOnce) {
  GameFixture f;
  f.start();
  BonusManager& bonuses = f.game().bonus_manager();
  bonuses.set_probabilities({{bomb, 1.0f}});
  const auto catch_bomb = [&] {
    bonuses.spawn_bonus({400, 540});
    f.step();
  };
  catch_bomb();
  const auto held = boost::dynamic_pointer_cast<BallBomb>(f.game().platform()->ball());
  ASSERT_TRUE(held);
  EXPECT_EQ(held->radius(), 100.0f);
  EXPECT_EQ(f.count(GameAction::Intensify), 0u);
  catch_bomb();
  EXPECT_EQ(f.game().platform()->ball(), held);
  EXPECT_EQ(held->radius(), 200.0f);
  EXPECT_EQ(f.count(GameAction::Intensify), 1u);
  catch_bomb();
  EXPECT_EQ(f.game().platform()->ball(), held);
  EXPECT_EQ(f.count(GameAction::Intensify), 1u);
}

// A hairpin way: along y = 200 to x = 400, down to y = 300 and back left.
test::GameOptions hairpin() {
  test::GameOptions options;
  options.ways.push_back(test::polyline_way({{-200, 200}, {400, 200}, {400, 300}, {-200, 300}}, 0, 1290, 1200));
  return options;
}

TEST(SpecialBalls, BombRemovesEachRunItReachesAsARemovalOfItsOwn) {
  GameFixture f(hairpin());
  f.start_empty();
  // From x = 100 on the upper arm round the bend to x = 100 on the lower one.
  Sequence& chain = f.place_chain(std::vector<std::int32_t>(29, color_red), 1000);
  const auto bomb = boost::make_shared<BallBomb>(3000);
  bomb->set_position({200, 250});
  f.game().add_object(bomb);
  const auto shot =
      boost::make_shared<BallFree>(&f.game(), bomb, SpeedTriple{}, math::Point2<float>{0, -1}, false, 1, 0);
  f.game().add_shot(shot);
  f.clear_actions();

  EXPECT_TRUE(explode_if_bomb(bomb));
  const auto types = f.action_types();
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[0], GameAction::Explosion);
  // The bomb's own shot goes first, as a consumed piece of no removal.
  EXPECT_EQ(types[1], GameAction::ConsumingRokul);
  EXPECT_EQ(f.payloads<GameActionConsumingRokul>(GameAction::ConsumingRokul).at(0)->balls.at(0), bomb);
  EXPECT_TRUE(f.game().is_shot_removed(*shot));
  // Seven pieces on each arm lie within 100 of (200, 250).
  const auto points = f.payloads<GameActionPoints>(GameAction::Points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0]->points, 700);
  EXPECT_EQ(points[1]->points, 700);
  EXPECT_EQ(f.game().score(), 1400);
  // The chain was cut twice: three parts are left.
  std::size_t parts = 0;
  for (const auto& c : f.game().chains()) parts += !f.game().is_chain_removed(*c) && &c->way() == &chain.way();
  EXPECT_EQ(parts, 3u);
}

TEST(SpecialBalls, FiredBombExplodesAtItsFirstContact) {
  GameFixture f;
  f.start_empty();
  f.place_chain({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}, 600);  // x = 150 to 400 on y = 200
  f.game().move_platform(250);
  f.game().platform()->set_special_ball(ball_kind_bomb);
  f.game().shoot();
  for (int i = 0; i < 100 && f.count(GameAction::Explosion) == 0; ++i) f.step();
  ASSERT_EQ(f.count(GameAction::Explosion), 1u);
  EXPECT_EQ(f.count(GameAction::BallFreeHit), 0u);
  // The pieces within 100 of the explosion go as one removal.
  const auto points = f.payloads<GameActionPoints>(GameAction::Points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_GE(points[0]->points, 700);
  f.step();
  EXPECT_TRUE(f.game().shots().empty());
}

TEST(SpecialBalls, CloningASpecialPieceGivesAPlainPieceOfItsKind) {
  BallBomb bomb(3000);
  const std::unique_ptr<Obj> copy = bomb.clone();
  const auto* piece = dynamic_cast<const Ball*>(copy.get());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(dynamic_cast<const BallBomb*>(copy.get()), nullptr);
  EXPECT_EQ(piece->kind(), ball_kind_bomb);
}

}  // namespace
}  // namespace nurax::ob::logic
