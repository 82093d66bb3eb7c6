#include "logic/ball/ball_free.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_empty.h"
#include "logic/ball/piece_contact.h"
#include "logic/chain/sequence.h"
#include "logic/game/medals.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;

// The default way runs along y = 200 from x = -200; an arc of a + 200 lies
// at x = a.
constexpr float arc_at_zero = 200.0f;

struct Shooting : GameFixture {
  explicit Shooting(GameOptions options = {}) : GameFixture(std::move(options)) { start_empty(); }
  // Colours rear to front with the front piece at x.
  Sequence& chain_at(const std::vector<std::int32_t>& colours, float front_x) {
    return place_chain(colours, front_x + arc_at_zero);
  }
  // Steps until no shot flies (or a second has passed).
  void settle() {
    for (int i = 0; i < 40 && !game().shots().empty(); ++i) step();
  }
};

TEST(BallFree, ShotIntoASameColourPairConsumesThreePieces) {
  test::ScopedSkin skin;
  skin.set_norms(consume_red, "3;5;7");
  Shooting f;
  Sequence& chain = f.chain_at({color_blue, color_red, color_red, color_blue}, 437.5f);
  f.clear_actions();
  f.fire(color_red, 400);
  f.settle();

  EXPECT_EQ(f.action_types(), (std::vector<std::int32_t>{GameAction::Shoot, GameAction::BallFreeHit, GameAction::Medal,
                                                         GameAction::Points, GameAction::ConsumingRokul}));
  const auto medal = f.payloads<GameActionMedal>(GameAction::Medal).at(0);
  EXPECT_EQ(medal->medal, (MedalId{consume_red, 0}));
  EXPECT_EQ(medal->value, 3);
  const auto points = f.payloads<GameActionPoints>(GameAction::Points).at(0);
  EXPECT_EQ(points->points, 300);
  EXPECT_EQ(points->colour, color_red);
  EXPECT_FALSE(points->has_combo() || points->has_chain() || points->has_indirect() || points->sniper_shot() ||
               points->high_speed());
  const auto consumed = f.payloads<GameActionConsumingRokul>(GameAction::ConsumingRokul).at(0);
  ASSERT_EQ(consumed->balls.size(), 3u);
  for (const auto& ball : consumed->balls) EXPECT_EQ(ball->colour(), color_red);
  EXPECT_EQ(f.game().score(), 300);
  EXPECT_FLOAT_EQ(f.game().mission_progress(), 3 * static_cast<float>(100.001 / 100));
  EXPECT_EQ(test::colours_of(chain), (std::vector<std::int32_t>{color_blue}));
  EXPECT_TRUE(f.game().shots().empty());
}

TEST(BallFree, SecondScoringShotInARowAddsTheCombo) {
  Shooting f;
  f.chain_at({color_blue, color_red, color_red, color_blue}, 237.5f);
  f.chain_at({color_green, color_red, color_red, color_green}, 537.5f);
  f.fire(color_red, 200);
  f.settle();
  f.step(20);  // past the launcher's shot interval
  f.clear_actions();
  f.fire(color_red, 500);
  f.settle();

  const auto points = f.payloads<GameActionPoints>(GameAction::Points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0]->points, 400);
  EXPECT_TRUE(points[0]->has_combo());
  EXPECT_EQ(points[0]->combo(), 2);
  EXPECT_EQ(f.game().score(), 700);
}

TEST(BallFree, ShotThatHitsNothingEndsTheComboWhenTheNextShotIsFired) {
  Shooting f;
  f.chain_at({color_blue, color_red, color_red, color_blue}, 237.5f);
  f.fire(color_red, 200);
  f.settle();
  EXPECT_EQ(f.game().bonus_manager().combo_count(), 1);
  f.step(20);
  f.fire(color_green, 650);  // nothing there
  EXPECT_EQ(f.game().bonus_manager().combo_count(), 1);
  f.settle();
  f.step(20);
  f.fire(color_green, 650);
  EXPECT_EQ(f.game().bonus_manager().combo_count(), 0);
}

TEST(BallFree, LoneSameColourPieceIsKnockedOutAndTheShotTakesItsPlace) {
  Shooting f;
  Sequence& chain = f.chain_at({color_blue, color_red, color_blue, color_green}, 450);
  const Sequence::Piece knocked = *std::next(chain.pieces().begin());
  // A loaded launcher leaves the landed piece in the supply.
  const auto held = boost::make_shared<Ball>(math::Point2<float>{}, 3000, nullptr, ball_kind_plain, color_green);
  f.game().add_object(held);
  f.game().platform()->set_ball(held);
  // It first touches the red piece from 22 units away: rolling into the
  // slot then takes more than the step of the hit.
  const Sequence::Piece fired = f.launch(color_red, {400, 260}, 600).ball();
  while (f.count(GameAction::BallFreeHit) == 0) f.step();

  // The placeholder holds the slot; the knocked piece flies on.
  const Sequence::Piece slot = *std::next(chain.pieces().begin());
  EXPECT_TRUE(slot->is_empty_piece());
  EXPECT_NE(dynamic_cast<const BallEmpty*>(slot.get()), nullptr);
  EXPECT_EQ(knocked->chain(), nullptr);
  ASSERT_EQ(f.game().shots().size(), 2u);
  const BallFree& first = *f.game().shots().front();
  const BallFree& second = *f.game().shots().back();
  EXPECT_TRUE(first.connecting());
  EXPECT_EQ(first.knock_depth(), 0);
  EXPECT_EQ(second.ball(), knocked);
  EXPECT_EQ(second.knock_depth(), 1);
  EXPECT_EQ(second.run_credits(), 1);
  EXPECT_TRUE(second.ignores(*chain.rear_piece()));
  EXPECT_TRUE(second.ignores(*fired));

  f.settle();
  EXPECT_EQ(test::colours_of(chain), (std::vector<std::int32_t>{color_blue, color_red, color_blue, color_green}));
  EXPECT_EQ(*std::next(chain.pieces().begin()), fired);
  EXPECT_EQ(fired->chain(), &chain);
  EXPECT_EQ(f.count(GameAction::Points), 0u);
  // The knocked piece ended on the contour as a chain of its own.
  const Sequence* landed = knocked->chain();
  ASSERT_NE(landed, nullptr);
  EXPECT_EQ(landed->way_ref(), f.game().contour_way());
  EXPECT_EQ(landed->front_piece(), knocked);
  EXPECT_NEAR(knocked->position().y, 20.0f, 1e-3f);
}

TEST(BallFree, PlaceholderPassingAPortalCompletesTheConnectionAtOnce) {
  Shooting f;
  Sequence& chain = f.chain_at({color_blue, color_red, color_blue, color_green}, 450);
  const Sequence::Piece fired = f.launch(color_red, {400, 260}, 600).ball();
  while (f.count(GameAction::BallFreeHit) == 0) f.step();
  const Sequence::Piece slot = *std::next(chain.pieces().begin());
  ASSERT_TRUE(slot->is_empty_piece());
  f.clear_actions();
  slot->place(slot->way_position(), 0.0f, 4);
  EXPECT_EQ(f.payloads<GameActionTeleportation>(GameAction::Teleportation).at(0)->link, 4);
  EXPECT_EQ(*std::next(chain.pieces().begin()), fired);
  EXPECT_EQ(fired->position(), slot->position());
  EXPECT_TRUE(f.game().is_shot_removed(*f.game().shots().front()));
}

TEST(BallFree, WithoutConsumingOnContactEveryTouchedPieceIsKnockedOut) {
  test::ScopedSettings settings;
  settings.set("ball_free/@consume_when_collide", "false");
  Shooting f;
  Sequence& chain = f.chain_at({color_blue, color_red, color_red, color_blue}, 437.5f);
  f.fire(color_red, 400);
  f.settle();
  EXPECT_EQ(f.count(GameAction::Points), 0u);
  EXPECT_EQ(test::colours_of(chain), (std::vector<std::int32_t>{color_blue, color_red, color_red, color_blue}));
}

TEST(BallFree, TouchingNeedsOverlapAndAVisibleSegment) {
  Shooting f;
  WayData data({WayPoint{0, 300, 0, false, -1}, WayPoint{100, 300, 0, true, -1}, WayPoint{200, 300, 0, true, -1}});
  const auto hidden_start = boost::make_shared<Way>(data);
  const auto chain = boost::make_shared<Sequence>(&f.game(), hidden_start, SpeedTriple{});
  chain->spawn(
      2, 1, test::place_on(*hidden_start, 50), 1, [] { return color_red; }, false);
  // Both on the hidden first segment, at x = 50 and 75.
  const Ball& hidden = *chain->rear_piece();
  const Ball& next = *chain->front_piece();
  const auto free_piece = [](float x, float y) { return Ball({x, y}, 1000, nullptr, ball_kind_plain, color_red); };
  EXPECT_EQ(piece_overlap(free_piece(50, 275), hidden), 0.0f);  // exactly 2R apart
  EXPECT_FLOAT_EQ(piece_overlap(free_piece(50, 276), hidden), 1.0f);
  EXPECT_EQ(piece_overlap_visible(free_piece(50, 276), hidden), 0.0f);
  EXPECT_EQ(piece_overlap_visible(hidden, next), piece_overlap(hidden, next));  // both chained
  chain->move(100.0f);                                                          // now both on the visible segment
  EXPECT_FLOAT_EQ(piece_overlap_visible(free_piece(150, 276), *chain->rear_piece()), 1.0f);
}

TEST(BallFree, PiecesFarApartNeverOverlap) {
  const test::ScopedSettings settings;  // R 12.5: two diameters are 50 along either axis
  const auto piece = [](float x, float y) { return Ball({x, y}, 1000, nullptr, ball_kind_plain, color_red); };
  const Ball centre = piece(100, 100);
  EXPECT_FALSE(pieces_far_apart(centre, piece(150, 100)));
  EXPECT_TRUE(pieces_far_apart(centre, piece(150.01f, 100)));
  EXPECT_TRUE(pieces_far_apart(centre, piece(100, 49.9f)));
  EXPECT_FALSE(pieces_far_apart(centre, piece(140, 60)));  // far along neither axis
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(pieces_far_apart(centre, piece(nan, 100)));  // left to the full test
  // Around the reach and the touching distance, the quick answer never
  // hides an overlap.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> offset(-60.0f, 60.0f);
  for (int i = 0; i < 20000; ++i) {
    const Ball other = piece(100 + offset(random), 100 + offset(random));
    if (pieces_far_apart(centre, other)) {
      ASSERT_EQ(piece_overlap(centre, other), 0.0f) << i;
    }
  }
}

TEST(BallFree, KnockedPieceThatCompletesARunScoresIndirectly) {
  // The green shot knocks the lone green piece out; it flies up into the
  // green pair of the upper way.
  GameOptions options;
  options.ways = {test::polyline_way({{-200, 200}, {1000, 200}}, 200),
                  test::polyline_way({{-200, 120}, {1000, 120}}, 200)};
  Shooting g(options);
  g.place_chain({color_blue, color_green, color_blue}, 425 + arc_at_zero, 0);
  g.place_chain({color_red, color_green, color_green, color_red}, 437.5f + arc_at_zero, 1);
  g.fire(color_green, 400);
  g.settle();
  const auto points = g.payloads<GameActionPoints>(GameAction::Points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0]->points, 600);  // 3 pieces, knock depth 1
  EXPECT_EQ(points[0]->indirect(), 2);
  EXPECT_FALSE(points[0]->has_combo());
}

TEST(BallFree, WildShotAtTheEndOfARunTakesTheNextRunToo) {
  Shooting f;
  Sequence& chain = f.chain_at({color_green, color_blue, color_red, color_red, color_blue, color_blue}, 500);
  // The wild shot touches the front-most red piece (x = 450).
  f.fire(color_wild, 452);
  f.settle();
  EXPECT_EQ(test::colours_of(chain), (std::vector<std::int32_t>{color_green, color_blue}));
  const auto consumed = f.payloads<GameActionConsumingRokul>(GameAction::ConsumingRokul);
  ASSERT_EQ(consumed.size(), 1u);
  EXPECT_EQ(consumed[0]->balls.size(), 5u);
}

TEST(BallFree, ShotThatMissesEveryChainStartsAChainOnTheContour) {
  Shooting f;
  f.fire(color_blue, 600);
  f.settle();
  EXPECT_TRUE(f.game().shots().empty());
  const Sequence* landed = f.game().first_chain_on_way(f.game().contour_way().get());
  ASSERT_NE(landed, nullptr);
  EXPECT_EQ(landed->size(), 1u);
  EXPECT_EQ(landed->front_piece()->colour(), color_blue);
  EXPECT_NEAR(landed->front_piece()->position().x, 600.0f, 1e-3f);
  // Right of the middle: it rolls towards the contour's last point.
  EXPECT_GT(landed->speed().z, 0.0f);
}

TEST(BallFree, ChoosesTheFreeKnockDirectionNearestTheHit) {
  const float r = 20.0f;
  const math::Point2<float> origin{0, 0};
  const math::Point2<float> left{-25, 0};
  const math::Point2<float> right{25, 0};
  // Straight up passes both neighbours.
  math::Point2<float> up{0, -1};
  choose_knock_direction(up, origin, &left, &right, r);
  EXPECT_EQ(up, (math::Point2<float>{0, -1}));
  // Towards a neighbour: turned to the tangent nearest the hit direction.
  math::Point2<float> towards_right{1, 0};
  choose_knock_direction(towards_right, origin, &left, &right, r);
  EXPECT_NEAR(towards_right.x, 0.6f, 1e-4f);
  EXPECT_NEAR(std::fabs(towards_right.y), 0.8f, 1e-4f);
  // With no neighbours nothing blocks.
  math::Point2<float> any{0.6f, 0.8f};
  choose_knock_direction(any, origin, nullptr, nullptr, r);
  EXPECT_EQ(any, (math::Point2<float>{0.6f, 0.8f}));
}

}  // namespace
}  // namespace nurax::ob::logic
