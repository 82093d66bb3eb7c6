/*
 * Checks the regions that form the head and tail of a creature on a chain. The tests cover how a
 * region turns as it is placed along the way, when a portal passage is reported, how a head moves
 * over to the chain behind when its own chain goes, and which layer it is drawn on. Chains are
 * placed by hand in an emptied game, and regions are moved either directly with place or by
 * stepping the game.
 */
#include "logic/chain/ostrel_region.h"

#include <cmath>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/way/angle.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;
using test::GameOptions;

TEST(OstrelRegion, TurnsNoFasterThanItsDistanceAllows) {
  GameFixture f;
  f.start_empty();
  Sequence& chain = f.place_chain({1, 2, 3}, 500);
  // Along the way (+x) the heading is pi / 2; 0.04 rad per unit moved.
  const float along = pi / 2.0f;
  struct Case {
    float from, d, to;
  };
  // A distance of 10 allows 0.4 rad. From 3.0 off it ends 2.6 off, but from 0.3 off it stops on
  // the heading without overshooting. A gap of 4.0 is more than half a turn, so the shorter way
  // leads on to 4.4, and a distance of 0 turns nothing.
  for (const Case c :
       {Case{along - 3.0f, 10, along - 2.6f}, Case{along + 3.0f, 10, along + 2.6f}, Case{along - 0.3f, 10, along},
        Case{along - 4.0f, 10, along - 4.4f}, Case{along - 1.0f, 0, along - 1.0f}}) {
    OstrelRegion region;
    // A WayPosition names a segment and a point but no way, so the region gets its chain before it
    // is placed.
    region.set_chain(&chain);
    region.set_direction(c.from);
    region.place({0, 150, 200}, c.d);
    EXPECT_NEAR(region.direction(), c.to, 1e-5f) << c.from << ' ' << c.d;
    EXPECT_EQ(region.way_position(), (WayPosition{0, 150, 200}));
  }
}

TEST(OstrelRegion, TeleportationIsPostedForPortalsOnly) {
  GameFixture f;
  // Negative links stand for no portal, whatever their size, while 0 is already a valid link.
  for (const std::int32_t link : {-1, -7, 0, 3}) {
    f.clear_actions();
    post_teleportation(link, f.game());
    const auto posted = f.payloads<GameActionTeleportation>(GameAction::Teleportation);
    if (link < 0) {
      EXPECT_TRUE(f.actions().empty()) << link;
    } else {
      ASSERT_EQ(posted.size(), 1u) << link;
      EXPECT_EQ(posted[0]->link, link);
    }
  }
}

TEST(OstrelRegion, AHeadHandedToTheChainBehindRoamsBackAndSeats) {
  GameOptions options;
  options.way_settings.speed_ostrel_region = {0.0f, 100.0f, 300.0f};
  GameFixture f(options);
  f.start_empty();
  Sequence& behind = f.place_chain({1, 1, 1}, 300);
  Sequence& ahead = f.place_chain({2, 2, 2}, 500, 0, true);
  const boost::shared_ptr<OstrelRegion> head = ahead.head_region();
  // The head takes the configured triple with its last entry negated, 300 becoming -300.
  EXPECT_EQ(head->speed(), (SpeedTriple{0, 100, -300}));
  // The tail is taken out first, so that the head is the one region left to hand over when the
  // chain goes. The chain behind must receive that same object, still unseated.
  f.game().remove_object(ahead.take_tail_region());
  f.game().remove_chain(ahead);
  ASSERT_EQ(behind.head_region(), head);
  EXPECT_EQ(head->chain(), &behind);
  EXPECT_FALSE(head->is_seated());

  float x = head->position().x;
  int steps = 0;
  // The limit of 300 steps ends the loop if the head never seats, and the assertion after it then
  // reports that. On the way x may stay or fall but never grow.
  while (!head->is_seated() && steps < 300) {
    f.step();
    ++steps;
    EXPECT_LE(head->position().x, x);
    x = head->position().x;
  }
  ASSERT_TRUE(head->is_seated());
  // More than ten steps prove that it travelled back and did not jump to its seat.
  EXPECT_GT(steps, 10);
  EXPECT_EQ(head->piece(), behind.front_piece());
  // From then on it rides the leading piece, R + head_offset ahead.
  f.step();
  // With R at 12.5 the 15.5 leaves 3 for head_offset.
  EXPECT_NEAR(head->position().x, behind.front_piece()->position().x + 15.5f, 1e-3f);
  EXPECT_NEAR(head->position().y, 200.0f, 1e-3f);
}

TEST(OstrelRegion, DrawsOneLayerAboveItsSegment) {
  WayData data;
  data.points = {WayPoint{0, 200, 4, true, -1}, WayPoint{400, 200, 7, true, -1}, WayPoint{800, 200, 0, true, -1}};
  data.start_point = {0, 100, 200};
  data.end_point = {1, 700, 200};
  GameOptions options;
  options.ways = {boost::make_shared<Way>(data)};
  GameFixture f(options);
  f.start_empty();
  Sequence& chain = f.place_chain({1, 2, 3}, 300, 0, true);
  struct Case {
    std::int32_t segment, layer;
  };
  const boost::shared_ptr<OstrelRegion> tail = chain.tail_region();
  // Three points bound two segments, 0 and 1, with layers 4 and 7, hence 5 and 8. Index 2 has a
  // point but no segment, so it gives -1 just as -1 does.
  for (const Case c : {Case{0, 5}, Case{1, 8}, Case{2, -1}, Case{-1, -1}}) {
    // The layer comes from the segment the region stands on when it steps.
    tail->place({c.segment, tail->position()}, 0.0f);
    // A step of no time leaves the region where it was put but still refreshes its layer.
    tail->update(0.0f);
    EXPECT_EQ(tail->layer(), c.layer) << c.segment;
  }
}

}  // namespace
}  // namespace nurax::ob::logic
