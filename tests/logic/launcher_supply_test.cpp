/*
 * Checks how the launcher is kept supplied with pieces, from the first random deal to the refill
 * after shots. Most tests start an empty stage, place a board chain, lay supply chains by hand and
 * then step the game, reading the outcome from the recorded actions and from the chains on the
 * supply ways. Pieces come up by the lift, wait on the contour, move over its ends to the feed
 * ways and are taken from there or from the contour by the launcher. The colours on the board
 * decide which supply pieces may stay, and the storage rule decides how many.
 */
#include "logic/launcher/launcher_supply.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/chain/sequence.h"
#include "logic/game/game_setup.h"
#include "logic/launcher/lift_system.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;

// The fixture's contour arches from F (20, 580) over the field to L
// (780, 580); the feed ways run from F and L to M (400, 580), where the lift
// way ends. The launcher stands at (400, 540) on a track from 100 to 700.

// A supply chain on a way, its first piece at the way's first position going
// ahead (or at its last position going back); at rest unless given a speed.
Sequence& supply_chain(GameFixture& f, const boost::shared_ptr<Way>& way, const std::vector<std::int32_t>& colours,
                       bool at_first, const SpeedTriple& speed = {}) {
  Game& game = f.game();
  const auto chain = boost::make_shared<Sequence>(&game, way, speed);
  std::size_t next = 0;
  // The generator hands out the colours in list order, and at() throws if more pieces are asked
  // for than were listed. For a chain laid from the first position the first colour becomes the
  // rear piece, the one nearest F on the contour.
  chain->spawn(
      static_cast<std::uint32_t>(colours.size()), 1, at_first ? way->start_position() : way->end_position(),
      at_first ? 1 : -1, [&colours, &next] { return colours.at(next++); }, false);
  // The game has to hold the chain before this returns: the local pointer ends here, and the
  // caller gets a plain reference.
  game.insert_chain(chain);
  return *chain;
}

std::int64_t on_supply_ways(const Game& game) {
  std::int64_t total = 0;
  for (const auto& chain : game.chains()) {
    // Chains marked as removed can still be in the list, so they are left out of the count.
    if (!game.is_chain_removed(*chain) && game.is_supply_way(&chain->way())) {
      total += static_cast<std::int64_t>(chain->size());
    }
  }
  return total;
}

// What the supply holds: its chains, the shots in flight, the launcher's
// piece and the load of the lift.
std::int64_t supply_size(const Game& game) {
  std::int64_t total = game.lift_system().lifted_count() + on_supply_ways(game);
  for (const auto& shot : game.shots()) {
    // A shot that is already connecting to a chain counts as spent, so it no longer belongs to the
    // supply.
    if (!game.is_shot_removed(*shot) && !shot->connecting()) ++total;
  }
  return total + (game.platform()->ball() ? 1 : 0);
}

// Takes a copy, so the caller's list keeps its order. Used where the set of colours matters and
// the order of drawing does not.
std::vector<std::int32_t> sorted(std::vector<std::int32_t> colours) {
  std::sort(colours.begin(), colours.end());
  return colours;
}

std::vector<std::int32_t> colours_of(const std::vector<boost::shared_ptr<Ball>>& pieces) {
  std::vector<std::int32_t> colours;
  for (const auto& piece : pieces) colours.push_back(piece->colour());
  return colours;
}

// The six board pieces reduce to three colours: repeats are merged, the wild piece is left out and
// the list is ascending. Every three draws must then be a permutation of that list, which a plain
// random pick would soon violate.
TEST(LauncherSupply, InitialColoursComeOnceEachBeforeAnyRepeats) {
  GameFixture f;
  f.start_empty();
  const Sequence& board = f.place_chain({color_blue, color_red, color_wild, color_blue, color_green, color_red}, 500);
  RandColorForInit source(&board);
  EXPECT_EQ(source.colours(), (std::vector<std::int32_t>{color_red, color_green, color_blue}));
  platform::srand(7);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::int32_t> drawn;
    for (int i = 0; i < 3; ++i) drawn.push_back(source());
    EXPECT_EQ(sorted(drawn), source.colours()) << round;
  }
  // Nothing to draw from: the sub-level's colours instead.
  RandColorForInit none(nullptr);
  for (int i = 0; i < 20; ++i) {
    const std::int32_t colour = none();
    EXPECT_TRUE(colour >= color_red && colour <= color_blue) << colour;
  }
}

// The opening supply is 3 + 3 + 1 = 7 pieces: a chain from each end of the contour and one piece
// waiting at M. No step is run, so the positions are those of the deal itself.
TEST(LauncherSupply, InitialFillDealsTheLeadingChainsColoursAroundTheContour) {
  GameOptions options;
  options.colours = {color_red, color_green, color_blue, color_yellow};
  GameFixture f(options);
  f.start();
  const Game& game = f.game();
  std::vector<const Sequence*> supply;
  for (const auto& chain : game.chains()) {
    if (game.is_supply_way(&chain->way())) supply.push_back(chain.get());
  }
  ASSERT_EQ(supply.size(), 3u);
  const Sequence& from_first = *supply[0];
  const Sequence& from_last = *supply[1];
  const Sequence& feed = *supply[2];
  ASSERT_EQ(from_first.size(), 3u);
  ASSERT_EQ(from_last.size(), 3u);
  ASSERT_EQ(feed.size(), 1u);
  EXPECT_EQ(from_first.rear_piece()->position(), (math::Point2<float>{20, 580}));
  EXPECT_EQ(from_last.front_piece()->position(), (math::Point2<float>{780, 580}));
  EXPECT_EQ(feed.way_ref(), game.left_feed_way());
  EXPECT_EQ(feed.front_piece()->position(), (math::Point2<float>{400, 580}));
  // Contour chains roll towards their ends; the feed piece towards M.
  EXPECT_EQ(from_first.speed(), (SpeedTriple{0, 100, -200}));
  EXPECT_EQ(from_last.speed(), (SpeedTriple{0, 100, 200}));
  EXPECT_EQ(feed.speed(), game.contour_speed());

  // Drawn in the order F's chain front-wards, then L's chain from L back.
  std::vector<std::int32_t> drawn = test::colours_of(from_first);
  const std::vector<std::int32_t> last = test::colours_of(from_last);
  drawn.insert(drawn.end(), last.rbegin(), last.rend());
  drawn.push_back(feed.front_piece()->colour());
  const RandColorForInit leading(game.most_advanced_chain());
  const std::size_t k = leading.colours().size();
  // With fewer than two colours the comparison would prove little. With k = 4, the first four
  // draws are the three pieces of F's chain and the piece at L, and together they must show each
  // leading colour once.
  ASSERT_GE(k, 2u);
  EXPECT_EQ(sorted({drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(k)}), leading.colours());
}

TEST(LauncherSupply, SetupRefusesASubLevelWithoutColours) {
  Game game;
  GameSetup setup(&game);
  EXPECT_THROW(setup.set_colors({}), std::logic_error);
}

// A colour that has left the board is taken out of the supply and out of the launcher in one
// action, the launcher's piece first, without any points. The first step is the control: while red
// is still on the board nothing is consumed.
TEST(LauncherSupply, AColourGoneFromTheBoardLeavesTheSupplyUnscored) {
  GameFixture f;
  f.start_empty();
  Sequence& board = f.place_chain({color_red, color_green, color_blue, color_green}, 500);
  const Sequence& supply = supply_chain(f, f.game().contour_way(), {color_red, color_green, color_red}, true);
  const auto held = boost::make_shared<Ball>(math::Point2<float>{}, 3000, nullptr, ball_kind_plain, color_red);
  f.game().add_object(held);
  f.game().platform()->set_ball(held);
  f.step();
  EXPECT_EQ(f.count(GameAction::ConsumingRokul), 0u);

  // The board's last red piece goes.
  const boost::shared_ptr<Ball> red = board.rear_piece();
  board.remove_piece(*red);
  f.game().remove_object(red);
  const std::int32_t score = f.game().score();
  // Drops what the earlier step recorded, so the counts below belong to the next step alone.
  f.clear_actions();
  f.step();
  const auto consumed = f.payloads<GameActionConsumingRokul>(GameAction::ConsumingRokul);
  ASSERT_EQ(consumed.size(), 1u);
  EXPECT_EQ(colours_of(consumed[0]->balls), (std::vector<std::int32_t>{color_red, color_red, color_red}));
  EXPECT_EQ(consumed[0]->balls.front(), held);
  EXPECT_EQ(f.count(GameAction::Points), 0u);
  EXPECT_EQ(f.game().score(), score);
  EXPECT_NE(f.game().platform()->ball(), held);
  EXPECT_EQ(held->game(), nullptr);
  EXPECT_EQ(test::colours_of(supply), (std::vector<std::int32_t>{color_green}));
}

// With a storage of 1 the supply is cut down to 2 * 1 + 1 = 3 pieces, but a colour's last piece
// stays even if that leaves too many. So {1, 2, 3, 4} loses nothing although it is one over, while
// {2, 1, 2, 2, 3, 3} is three over and drops 2, 2 and 3, leaving one of each.
TEST(LauncherSupply, TrimmingKeepsTheLastPieceOfEveryColour) {
  struct Case {
    std::vector<std::int32_t> supply;
    std::vector<std::int32_t> dropped;
  };
  for (const Case& c : {Case{{1, 1, 2, 3}, {1}}, Case{{1, 2, 3, 4}, {}}, Case{{1, 1, 1, 2, 2}, {1, 1}},
                        Case{{2, 1, 2, 2, 3, 3}, {2, 2, 3}}}) {
    GameOptions options;
    options.colours = {1, 2, 3, 4};
    options.rules.storage = 1;
    // The launcher stays empty-handed.
    options.rules.time_block_shoot = 100.0f;
    GameFixture f(options);
    f.start_empty();
    // All four colours are on the board, so no supply piece is consumed because its colour has
    // gone. What is dropped comes from trimming.
    f.place_chain({1, 2, 3, 4, 1, 2, 3, 4}, 500);
    supply_chain(f, f.game().contour_way(), c.supply, true);
    f.step();
    const auto consumed = f.payloads<GameActionConsumingRokul>(GameAction::ConsumingRokul);
    std::vector<std::int32_t> dropped;
    // No action means nothing was dropped, and the list stays empty for the comparison.
    if (!consumed.empty()) dropped = sorted(colours_of(consumed.at(0)->balls));
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(on_supply_ways(f.game()), static_cast<std::int64_t>(c.supply.size() - c.dropped.size()));
  }
}

TEST(LauncherSupply, RefillsToTwiceTheStoragePlusOne) {
  GameFixture f;
  f.start_empty();
  f.place_chain({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}, 700);
  Game& game = f.game();
  // Steps before it looks, because a refill begins within a step: before the first one the lift is
  // idle and would pass as settled. Gives up after 3000 steps.
  const auto settle = [&] {
    for (int i = 0; i < 3000; ++i) {
      f.step();
      if (game.shots().empty() && !game.lift_system().busy()) return true;
    }
    return false;
  };
  ASSERT_TRUE(settle());
  // The target is 2 * 3 + 1 = 7, and the piece in the launcher is one of the seven.
  EXPECT_EQ(supply_size(game), 7);
  ASSERT_TRUE(game.platform()->ball());

  for (const float x : {300.0f, 350.0f, 420.0f}) {
    f.step(20);
    game.move_platform(x);
    game.shoot();
  }
  // Makes sure that all three shots went off, since a refused shot would leave the supply at 7
  // without any refill.
  EXPECT_EQ(f.count(GameAction::Shoot), 3u);
  ASSERT_TRUE(settle());
  EXPECT_EQ(supply_size(game), 7);
}

TEST(LauncherSupply, LauncherTakesTheNearestPieceOfTheContourAndFeedWaysOnly) {
  GameFixture f;
  f.start_empty();
  Game& game = f.game();
  // A load on the lift way is not the launcher's.
  game.lift_system().lift_pieces({color_green, color_green});
  // A non-null marker tells an untouched output from one reset to null: with nothing to take,
  // make_platform_ball() must leave it as it is.
  const auto marker = boost::make_shared<Ball>();
  boost::shared_ptr<Ball> out = marker;
  game.make_platform_ball(out, {});
  EXPECT_EQ(out, marker);
  EXPECT_FALSE(game.next_ball_for_platform());

  const Sequence& first = supply_chain(f, game.contour_way(), {color_red, color_red}, true);
  supply_chain(f, game.contour_way(), {color_blue, color_blue}, false);
  supply_chain(f, game.left_feed_way(), {color_yellow}, false);
  struct Case {
    float x;
    std::int32_t colour;
  };
  // Horizontal distance to an end plus the path distance from it, against
  // the horizontal distance of a feed piece.
  for (const Case c : {Case{100, color_red}, Case{700, color_blue}, Case{400, color_yellow}, Case{200, color_red}}) {
    game.move_platform(c.x);
    ASSERT_TRUE(game.next_ball_for_platform()) << c.x;
    EXPECT_EQ(game.next_ball_for_platform()->colour(), c.colour) << c.x;
  }
  game.move_platform(100);
  // next_ball_for_platform() only looks: the piece is still in its chain here.
  // make_platform_ball() then takes that same piece out, and the chain drops from two pieces to
  // one.
  const boost::shared_ptr<Ball> taken = game.next_ball_for_platform();
  EXPECT_EQ(taken, first.rear_piece());
  game.make_platform_ball(out, {});
  EXPECT_EQ(out, taken);
  EXPECT_EQ(taken->chain(), nullptr);
  EXPECT_EQ(first.size(), 1u);
}

// Three pieces are exactly the target for a storage of 1, so neither trimming nor the lift
// interferes, and the blocked launcher takes nothing. The movement seen is the supply balancing
// itself.
TEST(LauncherSupply, PiecesLeaveTheContourForTheFeedWaysAndBalanceAtTheTop) {
  GameOptions options;
  options.rules.storage = 1;
  options.rules.time_block_shoot = 100.0f;
  GameFixture f(options);
  f.start_empty();
  Game& game = f.game();
  f.place_chain({1, 2, 3, 1, 2, 3}, 500);
  supply_chain(f, game.contour_way(), {color_red, color_green, color_blue}, true, {0, 100, -200});
  f.step();
  // The piece at F went onto the left feed way and rolls up to M.
  const Sequence* left = game.first_chain_on_way(game.left_feed_way().get());
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(test::colours_of(*left), (std::vector<std::int32_t>{color_red}));
  EXPECT_NEAR(left->front_piece()->position().x, 20.0f, 1e-3f);
  EXPECT_NEAR(left->front_piece()->position().y, 580.0f, 1e-3f);
  EXPECT_EQ(left->speed(), game.contour_speed());
  EXPECT_EQ(game.lift_system().lifted_count(), 0);

  // At M it crosses to the right feed way: F's end holds more pieces.
  for (int i = 0; i < 500 && game.first_chain_on_way(game.right_feed_way().get()) == nullptr; ++i) f.step();
  const Sequence* right = game.first_chain_on_way(game.right_feed_way().get());
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(test::colours_of(*right), (std::vector<std::int32_t>{color_red}));
  EXPECT_EQ(right->front_piece()->position(), (math::Point2<float>{400, 580}));
  EXPECT_EQ(game.first_chain_on_way(game.left_feed_way().get()), nullptr);
}

}  // namespace
}  // namespace nurax::ob::logic
