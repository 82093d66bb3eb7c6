/*
 * Checks the launcher: its movement on the track, the pause between shots, the special pieces, the
 * feed from the supply and its stored body. Most tests put a piece on the launcher, fire through
 * the game and then read the posted actions together with what is left in the chains. The launcher
 * holds one piece at a time, which travels with it 20 units higher. Shots depend on the game's
 * clock, so tests that need a second one first step the game by exact amounts.
 */
#include "logic/launcher/platform.h"

#include <sstream>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_bonus.h"
#include "logic/chain/sequence.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;

// The fixture's launcher runs from x = 100 to 700 at y = 540; its piece sits
// 20 units above it. The cursor stands at (400, 300).
boost::shared_ptr<Ball> load(GameFixture& f, std::int32_t colour) {
  // Built at the origin and without a chain; once held, the piece is carried by the launcher.
  const auto piece = boost::make_shared<Ball>(math::Point2<float>{}, 3000, nullptr, ball_kind_plain, colour);
  f.game().add_object(piece);
  f.game().platform()->set_ball(piece);
  return piece;
}

TEST(Platform, MovesOnlyAlongItsTrack) {
  struct Case {
    float left, right, to, expected;
  };
  // The target is clamped to the track. In the last case the ends are reversed and the right one
  // wins: 300 is raised to the left bound 500 and then cut to 200, which fixes the order of the
  // two limits.
  for (const Case c : {Case{100, 700, 50, 100}, Case{100, 700, 900, 700}, Case{100, 700, 700, 700},
                       Case{100, 700, 321, 321}, Case{500, 200, 300, 200}}) {
    GameFixture f;
    Platform& launcher = *f.game().platform();
    launcher.set_track(540, c.left, c.right);
    const auto piece = load(f, color_red);
    launcher.move_to(c.to);
    EXPECT_EQ(launcher.position(), (math::Point2<float>{c.expected, 540})) << c.to;
    EXPECT_EQ(piece->position(), (math::Point2<float>{c.expected, 520})) << c.to;
  }
}

TEST(Platform, FiresAtMostOncePerShotTime) {
  GameFixture f;
  f.start_empty();
  load(f, color_red);
  f.game().shoot();
  EXPECT_EQ(f.count(GameAction::Shoot), 1u);
  EXPECT_FALSE(f.game().platform()->ball());
  // The shot was fired at time 0, so the next one is due after the shot time of half a second.
  EXPECT_EQ(f.game().platform()->next_shot_time(), 0.5f);

  // Steps of a quarter second add up to exactly 0.5.
  f.step(1, 0.25f);
  const auto waiting = load(f, color_green);
  f.game().shoot();
  EXPECT_EQ(f.count(GameAction::Shoot), 1u);
  // A refused shot must leave the piece in place, or the player would lose it.
  EXPECT_EQ(f.game().platform()->ball(), waiting);

  f.step(1, 0.25f);
  // The time is asserted exactly because the next shot tests the boundary: firing at the very
  // moment it falls due is allowed, and the following one is then due at 0.5 + 0.5.
  ASSERT_EQ(f.game().time(), 0.5f);
  load(f, color_green);
  f.game().shoot();
  EXPECT_EQ(f.count(GameAction::Shoot), 2u);
  EXPECT_EQ(f.game().platform()->next_shot_time(), 1.0f);
}

TEST(Platform, AimingHitStrikesOnlyWhereAChainPieceIsInReach) {
  GameFixture f;
  f.start_empty();
  Platform& launcher = *f.game().platform();
  launcher.set_special_ball(ball_kind_aiming_hit);
  const boost::shared_ptr<Ball> aiming = launcher.ball();
  ASSERT_TRUE(aiming);
  EXPECT_EQ(aiming->kind(), ball_kind_aiming_hit);
  EXPECT_EQ(aiming->layer(), 3000);
  f.game().shoot();
  // With no piece in reach the shot is not spent: the aiming piece stays held, the next shot time
  // stays 0 and no action is posted.
  EXPECT_EQ(launcher.ball(), aiming);
  EXPECT_EQ(launcher.next_shot_time(), 0.0f);
  EXPECT_EQ(f.count(GameAction::AimingHit), 0u);

  // Pieces at x = 375, 400, 425 on y = 200: the middle one lies exactly
  // 100 below the cursor, on the edge of the reach.
  const Sequence& chain = f.place_chain({color_red, color_green, color_blue}, 625);
  f.game().shoot();
  EXPECT_FALSE(launcher.ball());
  EXPECT_EQ(launcher.next_shot_time(), 0.5f);
  EXPECT_EQ(f.action_types(),
            (std::vector<std::int32_t>{GameAction::AimingHit, GameAction::Points, GameAction::ConsumingRokul}));
  // The chain object keeps the part behind the struck piece, here red alone.
  EXPECT_EQ(test::colours_of(chain), (std::vector<std::int32_t>{color_red}));
}

TEST(Platform, LightningStrikesTheStripAboveTheLauncher) {
  GameFixture f;
  f.start_empty();
  // Pieces from x = 300 to 500 in steps of 25; the strip is 50 wide.
  const Sequence& chain = f.place_chain({1, 2, 3, 1, 2, 3, 1, 2, 3}, 700);
  Platform& launcher = *f.game().platform();
  launcher.move_to(390);
  launcher.set_special_ball(ball_kind_lightning);
  f.game().shoot();
  const auto strikes = f.payloads<GameActionLightning>(GameAction::Lightning);
  ASSERT_EQ(strikes.size(), 1u);
  // The strike starts from the held piece, 20 above the track, and not from the launcher itself.
  EXPECT_EQ(strikes[0]->position, (math::Point2<float>{390, 520}));
  EXPECT_FALSE(strikes[0]->intensive);
  // The strip [365, 415) holds the pieces at 375 and 400.
  const auto removed = f.payloads<GameActionConsumingRokul>(GameAction::ConsumingRokul);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0]->balls.size(), 2u);
  // Nine pieces less two leave seven, but this chain keeps just the three behind the gap, at 300,
  // 325 and 350; the four ahead of it no longer belong to it.
  EXPECT_EQ(chain.size(), 3u);
  EXPECT_FALSE(launcher.ball());
}

TEST(Platform, ASpecialPieceOfTheHeldKindIsIntensifiedOnce) {
  GameFixture f;
  f.start_empty();
  Platform& launcher = *f.game().platform();
  load(f, color_red);
  launcher.set_special_ball(ball_kind_bomb);
  const auto bomb = boost::dynamic_pointer_cast<BallBomb>(launcher.ball());
  ASSERT_TRUE(bomb);
  // The second bomb strengthens the one already held and the third changes nothing, hence one
  // Intensify action and the same object throughout.
  launcher.set_special_ball(ball_kind_bomb);
  launcher.set_special_ball(ball_kind_bomb);
  EXPECT_EQ(launcher.ball(), bomb);
  EXPECT_TRUE(bomb->intensive());
  EXPECT_EQ(f.count(GameAction::Intensify), 1u);
  // Another kind replaces the bomb.
  launcher.set_special_ball(ball_kind_lightning);
  EXPECT_EQ(launcher.ball()->kind(), ball_kind_lightning);
  // The local pointer keeps the replaced bomb alive, so it can still be asked for its game, which
  // it must have left.
  EXPECT_EQ(bomb->game(), nullptr);
}

TEST(Platform, TakesNothingDuringTheShootingBlockThenFeedsFromTheSupply) {
  GameOptions options;
  options.rules.time_block_shoot = 0.25f;
  GameFixture f(options);
  f.start();
  Platform& launcher = *f.game().platform();
  // Seven steps come to 0.224 seconds, still inside the block of 0.25; the eighth below reaches
  // 0.256.
  f.step(7, 0.032f);
  EXPECT_FALSE(launcher.ball());
  EXPECT_FALSE(launcher.next_ball_preview());
  // A swap during the block must not pull a piece from the supply either.
  f.game().swap_platform_ball();
  EXPECT_FALSE(launcher.ball());

  // Past the block it takes the supply's piece waiting in the middle of the
  // contour, the nearest to it.
  const boost::shared_ptr<Ball> waiting = f.game().first_chain_on_way(f.game().left_feed_way().get())->front_piece();
  f.step(1, 0.032f);
  EXPECT_EQ(launcher.ball(), waiting);
  EXPECT_EQ(waiting->layer(), 3000);
  EXPECT_EQ(waiting->position(), (math::Point2<float>{400, 520}));
  EXPECT_EQ(waiting->chain(), nullptr);
}

TEST(Platform, SwapExchangesTheHeldPieceWithTheNearestSupplyPiece) {
  GameFixture f;
  f.start();
  Platform& launcher = *f.game().platform();
  const boost::shared_ptr<Ball> held = load(f, color_wild);
  const boost::shared_ptr<Ball> nearest = launcher.next_ball_preview();
  ASSERT_TRUE(nearest);
  Sequence* supply = nearest->chain();
  ASSERT_NE(supply, nullptr);
  EXPECT_EQ(supply->way_ref(), f.game().left_feed_way());
  // Noted before the swap, since the held piece has to take over exactly this place in the supply.
  const WayPosition place = nearest->way_position();

  f.game().swap_platform_ball();
  EXPECT_EQ(launcher.ball(), nearest);
  EXPECT_EQ(nearest->chain(), nullptr);
  EXPECT_EQ(nearest->position(), (math::Point2<float>{400, 520}));
  // Both pieces change roles in one call: the supply piece loses its chain and moves to the
  // launcher, and the held one joins the supply without leaving the game.
  EXPECT_EQ(held->chain(), supply);
  EXPECT_EQ(held->way_position(), place);
  EXPECT_EQ(held->game(), &f.game());
}

TEST(Platform, BodyKeepsTheHeldPieceTheShotTimeAndTheTrack) {
  GameFixture f;
  f.start_empty();
  Platform& launcher = *f.game().platform();
  launcher.move_to(250);
  load(f, color_blue);
  // Firing first makes the next shot time differ from 0, and setting the bomb twice makes it
  // intensive, so both values would show if the body lost them.
  f.game().shoot();
  launcher.set_special_ball(ball_kind_bomb);
  launcher.set_special_ball(ball_kind_bomb);

  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  // The header comes before the shared object, and the reader has to take them in the same order.
  out.write_header();
  io::write_shared(out, f.game().platform());
  ASSERT_TRUE(out.good());

  std::stringbuf input(buffer.str(), std::ios::in | std::ios::binary);
  io::IStream in(&input);
  in.read_header();
  boost::shared_ptr<Platform> read;
  io::read_shared(in, read);
  ASSERT_EQ(in.state(), 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->position(), launcher.position());
  EXPECT_EQ(read->layer(), 2000);
  EXPECT_EQ(read->left(), 100.0f);
  EXPECT_EQ(read->right(), 700.0f);
  EXPECT_EQ(read->next_shot_time(), launcher.next_shot_time());
  const auto bomb = boost::dynamic_pointer_cast<BallBomb>(read->ball());
  ASSERT_TRUE(bomb);
  EXPECT_TRUE(bomb->intensive());
  EXPECT_EQ(bomb->position(), launcher.ball()->position());

  // Relinked, it brings its piece into the Game's scene.
  const std::size_t added = f.objects_added();
  read->set_game(&f.game());
  // Reading alone adds nothing to the scene. Setting the game afterwards adds one object, the held
  // piece.
  EXPECT_EQ(f.objects_added(), added + 1);
  EXPECT_EQ(read->ball()->game(), &f.game());
}

}  // namespace
}  // namespace nurax::ob::logic
