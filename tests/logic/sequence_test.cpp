/*
 * Checks chains of pieces on a way: finding and removing runs of a colour, splitting, joining,
 * spawning and moving, with a last test for the single piece. Chains list their pieces from rear
 * to front, and so do the colour lists here. A removal in the middle leaves the rear part in the
 * same chain and moves the front part to a new one, while a join does the reverse and empties the
 * chain ahead. Emptied chains are marked as removed in the game, so the tests check both the chain
 * and the game's view of it.
 */
#include "logic/chain/sequence.h"

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/chain/ostrel_region.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;
using test::polyline_way;

// A started game on the default way whose board is emptied for chains made
// by hand.
struct Board : GameFixture {
  explicit Board(GameOptions options = {}) : GameFixture(std::move(options)) { start_empty(); }
};

TEST(Sequence, CountsRunsThroughWildPieces) {
  Board board;
  Sequence& chain = board.place_chain({color_green, color_red, color_wild, color_blue, color_green}, 600);
  const Ball& red = **std::next(chain.pieces().begin());
  Sequence::iterator first;
  std::int32_t ahead = -1;
  std::int32_t behind = -1;
  // Counts the neighbours on each side without the piece itself. The iterator ends at the rear end
  // of the run, which is red, as the green piece behind it does not match.
  chain.run_around(red, first, ahead, behind);
  EXPECT_EQ(ahead, 2);  // the wild piece carries the run on to blue
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(first->get(), &red);

  // Colour 0 matches nothing, not even a wild piece.
  Sequence& empty_next_to_wild = board.place_chain({color_wild, color_red, color_red}, 300);
  chain.run_of(red, color_none, ahead, behind);
  EXPECT_EQ(ahead + behind, 0);
  empty_next_to_wild.run_around(**empty_next_to_wild.pieces().begin(), first, ahead, behind);
  // A run that starts at a wild piece takes in both red ones ahead of it.
  EXPECT_EQ(ahead, 2);
}

TEST(Sequence, RemovingAMiddleRunSplitsARestingChainAndPushesThePartsApart) {
  Board board;
  Sequence& chain = board.place_chain({1, 1, 2, 2, 2, 3, 3}, 600);
  const std::size_t removed_before = board.objects_removed();
  std::vector<Sequence::Piece> removed;
  // The piece at index 3 is the middle 2, so the run has to be found in both directions.
  chain.remove_run_if_three(**std::next(chain.pieces().begin(), 3), removed);

  ASSERT_EQ(removed.size(), 3u);
  EXPECT_EQ(board.objects_removed(), removed_before + 3);
  for (const auto& piece : removed) EXPECT_EQ(piece->chain(), nullptr);
  EXPECT_EQ(test::colours_of(chain), (std::vector<std::int32_t>{1, 1}));
  // The parts move off in opposite directions at 30. The new front chain also carries a combo
  // count of 1, while the rear one stays at 0.
  EXPECT_EQ(chain.speed().x, -30.0f);
  EXPECT_EQ(chain.combo_count(), 0);
  Sequence* front = board.game().next_chain_on_way(chain);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(test::colours_of(*front), (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(front->speed().x, 30.0f);
  EXPECT_EQ(front->combo_count(), 1);
  // The pieces that moved over must point to their new chain, or later lookups through a piece
  // would reach the old one.
  for (const auto& piece : front->pieces()) EXPECT_EQ(piece->chain(), front);
}

TEST(Sequence, RemovingEndRunsKeepsOneChainAndAnEmptiedChainIsRemoved) {
  Board board;
  Sequence& chain = board.place_chain({2, 2, 2, 3, 3, 3}, 600);
  std::vector<Sequence::Piece> removed;
  chain.remove_run_if_three(*chain.rear_piece(), removed);
  EXPECT_EQ(removed.size(), 3u);
  // A run at the end leaves one piece of chain, so no second chain may appear.
  EXPECT_EQ(board.game().next_chain_on_way(chain), nullptr);
  chain.remove_run_if_three(*chain.front_piece(), removed);
  // Still 3 and not 6: the call replaces the contents of the vector instead of adding to them.
  EXPECT_EQ(removed.size(), 3u);
  // The emptied chain is marked as removed but can still be read here.
  EXPECT_TRUE(chain.empty());
  EXPECT_TRUE(board.game().is_chain_removed(chain));

  // A run of two stays.
  Sequence& pair = board.place_chain({2, 1, 1, 2}, 300);
  pair.remove_run_if_three(**std::next(pair.pieces().begin()), removed);
  // The vector is cleared even when the run is too short to be removed.
  EXPECT_TRUE(removed.empty());
  EXPECT_EQ(pair.size(), 4u);
}

TEST(Sequence, JoinsChainsThatTouch) {
  struct Case {
    float gap;
    bool joins;
  };
  for (const Case c : {Case{25.0f, true}, Case{20.0f, true}, Case{25.5f, false}}) {
    Board board;
    Sequence& behind = board.place_chain({1, 2, 3}, 400);
    // The third piece lies 50 behind the front one, so the gap is the distance between the centres
    // of the two facing pieces. At 2R = 25 they touch, 20 overlaps, and 25.5 leaves them apart.
    Sequence& ahead = board.place_chain({3, 2, 1}, 400 + c.gap + 50);
    board.clear_actions();
    behind.join(ahead);
    EXPECT_EQ(board.game().is_chain_removed(ahead), c.joins) << c.gap;
    EXPECT_EQ(behind.size(), c.joins ? 6u : 3u) << c.gap;
    EXPECT_EQ(board.count(GameAction::SequencesConnection), c.joins ? 1u : 0u) << c.gap;
    if (c.joins) {
      // The pieces ahead are appended after the front of the chain behind, which keeps the order
      // along the way.
      EXPECT_EQ(test::colours_of(behind), (std::vector<std::int32_t>{1, 2, 3, 3, 2, 1}));
      for (const auto& piece : behind.pieces()) EXPECT_EQ(piece->chain(), &behind);
    }
  }
}

TEST(Sequence, AHeadMeetingATailDestroysBothCreatureEnds) {
  struct Case {
    float gap;
    bool destroyed;
  };
  // Regions meet within "ostrel/@connect_path" (60), exclusive.
  for (const Case c : {Case{59.0f, true}, Case{60.0f, false}}) {
    Board board;
    Sequence& behind = board.place_chain({1, 2, 3}, 300, 0, true);
    Sequence& ahead = board.place_chain({3, 2, 1}, 300 + c.gap + 50, 0, true);
    board.clear_actions();
    behind.join(ahead);
    // The result is true once the region is gone. The chain behind loses its head and the one
    // ahead its tail, the two ends that faced each other.
    EXPECT_EQ(!behind.head_region(), c.destroyed) << c.gap;
    EXPECT_EQ(!ahead.tail_region(), c.destroyed) << c.gap;
    EXPECT_EQ(board.count(GameAction::HeadAndTailDestroing), c.destroyed ? 1u : 0u) << c.gap;
    EXPECT_EQ(board.count(GameAction::MedalsStats), c.destroyed ? 1u : 0u) << c.gap;
    EXPECT_FALSE(board.game().is_chain_removed(ahead));  // too far apart to merge
  }
}

TEST(Sequence, ChainsOnDifferentWaysNeverJoin) {
  GameOptions options;
  // Both ways have the same points, so the chains coincide on screen and only the way they belong
  // to can keep them apart.
  options.ways = {polyline_way({{-200, 200}, {1000, 200}}, 200), polyline_way({{-200, 200}, {1000, 200}}, 200)};
  Board board(options);
  Sequence& first = board.place_chain({1, 2, 3}, 400, 0);
  Sequence& second = board.place_chain({1, 2, 3}, 475, 1);
  // The reference keeps this chain alive after the merge, so that it can be seen to be empty while
  // the game no longer knows it.
  const auto touching = board.game().chain_ref(&board.place_chain({2, 3, 1}, 475, 0));
  board.step();
  EXPECT_FALSE(board.game().is_chain_removed(second));
  EXPECT_EQ(second.size(), 3u);
  EXPECT_EQ(first.size(), 6u);  // the control on the same way did merge
  EXPECT_TRUE(touching->empty());
  EXPECT_FALSE(board.game().chain_ref(touching.get()));
}

TEST(Sequence, SpawnRunsHaveAtMostMaxRunPiecesAndAvoidRepeatingColours) {
  Board board;
  const auto chain = boost::make_shared<Sequence>(&board.game(), board.game().ways()[0], SpeedTriple{});
  std::int32_t calls = 0;
  // A source of one colour: every run repeats it after ten redraws.
  chain->spawn(
      6, 1, test::place_on(board.way(), 400), -1, [&calls] { return ++calls, color_red; }, true);
  EXPECT_EQ(test::colours_of(*chain), (std::vector<std::int32_t>(6, color_red)));
  // The first piece costs one draw. With runs limited to one piece, each of the other five takes a
  // draw and ten redraws before the repeated colour is accepted, 56 calls in all.
  EXPECT_EQ(calls, 1 + 5 * 11);
  // Front piece at the start, the others 2R behind each other.
  EXPECT_NEAR(chain->front_piece()->position().x, 200.0f, 1e-3f);
  // Distance 400 is x = 200, and the sixth piece lies 5 * 25 behind it at 75.
  EXPECT_NEAR(chain->rear_piece()->position().x, 75.0f, 1e-3f);

  // A max run of 0 counts as 1.
  const auto single = boost::make_shared<Sequence>(&board.game(), board.game().ways()[0], SpeedTriple{});
  std::int32_t colour = 0;
  single->spawn(
      4, 0, test::place_on(board.way(), 100), 1, [&colour] { return ++colour; }, false);
  // In this direction the first colour drawn goes to the rear piece, and the rest are put ahead of
  // it.
  EXPECT_EQ(test::colours_of(*single), (std::vector<std::int32_t>{1, 2, 3, 4}));
  // The rear piece stands at x = -100, so the front one is at -100 + 3 * 25 = -25.
  EXPECT_NEAR(single->front_piece()->position().x, -25.0f, 1e-3f);
}

TEST(Sequence, MovingStopsAtTheEndOfAWayWithoutOpenEnds) {
  Board board;
  const auto closed = polyline_way({{0, 400}, {100, 400}});
  const auto chain = boost::make_shared<Sequence>(&board.game(), closed, SpeedTriple{});
  std::int32_t colour = 0;
  chain->spawn(
      2, 1, test::place_on(*closed, 40), 1, [&colour] { return ++colour; }, false);
  // Spawned at 40 with the second piece ahead at 65, the chain has exactly 35 left. Reaching the
  // last point still counts as a full move.
  EXPECT_TRUE(chain->move(35.0f));  // exactly to the last point
  EXPECT_NEAR(chain->front_piece()->position().x, 100.0f, 1e-3f);
  // A move past the end is refused as a whole: the rear piece stays at 75 and does not close up.
  EXPECT_FALSE(chain->move(5.0f));
  EXPECT_NEAR(chain->front_piece()->position().x, 100.0f, 1e-3f);
  EXPECT_NEAR(chain->rear_piece()->position().x, 75.0f, 1e-3f);
}

}  // namespace
}  // namespace nurax::ob::logic

namespace nurax::ob::logic {
namespace {

TEST(Ball, PlacingTurnsByTheDistanceOrAtOnceThroughAPortal) {
  test::GameFixture f;
  f.start_empty();
  Sequence& chain = f.place_chain({color_red, color_red, color_blue}, 500);
  const Sequence::Piece piece = chain.front_piece();
  const float path = f.way().angle(piece->segment());
  // One radian short of the way's heading is more than a single placement may correct, so the
  // limit on the turn shows.
  piece->set_direction(path - 1.0f);
  piece->set_rotation(0.0f);

  // 10 units turn by at most 0.4 radians and roll 10 / R.
  piece->place(piece->way_position(), 10.0f, -1);
  EXPECT_FLOAT_EQ(piece->direction(), path - 1.0f + 0.4f);
  EXPECT_FLOAT_EQ(piece->rotation(), 10.0f / 12.5f);

  f.clear_actions();
  piece->place(piece->way_position(), 1.0f, 2);
  // Over 1 unit the turn would be 0.04 radians at most; with a portal link the limit is dropped
  // and the heading is taken at once.
  EXPECT_FLOAT_EQ(piece->direction(), path);
  EXPECT_EQ(f.payloads<GameActionTeleportation>(GameAction::Teleportation).at(0)->link, 2);

  // A clone of any piece is a plain piece with the same fields.
  const std::unique_ptr<Obj> copy = piece->clone();
  const auto* ball = dynamic_cast<const Ball*>(copy.get());
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->colour(), color_blue);
  EXPECT_EQ(ball->chain(), &chain);
}

}  // namespace
}  // namespace nurax::ob::logic
