/*
 * Drives the lift and its door through a full delivery and checks positions, states and the pieces
 * handed over. lift_pieces() builds a load below the field and starts the door opening; each
 * update() then moves the door first and the lift after it, so the lift sees the door's new state
 * while the door acts on where the lift was before. Pieces that pass the top go to the left feed
 * way and the contour, and the empty lift returns so that the door can close. Most tests call
 * update() directly and leave the rest of the game standing still.
 */
#include "logic/launcher/lift.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/stream.h"
#include "game_fixture.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/launcher/door.h"
#include "logic/launcher/lift_system.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

using test::GameFixture;

// The fixture's lift way rises at x = 400 to the contour's midpoint
// (400, 580): the top. The door level lies R + door_height = 19.5 below it,
// the field's lower edge at y = 600.
constexpr float step_seconds = 0.032f;

// Everything up to the first update must already hold when lift_pieces() returns, including
// busy(), so that a second load is not started in between. The first colour given is the leading
// piece, and colours_of lists from the rear, hence the reversed order.
TEST(Lift, ALoadStartsBelowTheFieldLeadingPieceFirst) {
  GameFixture f;
  f.start();
  LiftSystem& system = f.game().lift_system();
  const Lift& lift = *system.lift();
  EXPECT_FALSE(system.busy());
  system.lift_pieces({color_red, color_green, color_blue});
  EXPECT_EQ(lift.state(), Lift::lifting);
  EXPECT_EQ(system.door()->state(), Door::state_opening);
  EXPECT_TRUE(system.busy());
  // Three pieces: 2R * 3 below the edge, the leading one R below it.
  EXPECT_EQ(lift.position(), (math::Point2<float>{400, 675}));
  const boost::shared_ptr<Sequence> load = lift.chain();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->way_ref(), f.game().lift_way());
  EXPECT_EQ(test::colours_of(*load), (std::vector<std::int32_t>{color_blue, color_green, color_red}));
  EXPECT_EQ(system.lifted_count(), 3);
  ASSERT_EQ(system.lifted_front_piece(), load->front_piece().get());
  EXPECT_EQ(load->front_piece()->position(), (math::Point2<float>{400, 612.5f}));
  // Two spacings behind the leading piece: 612.5 + 2 * 25 = 662.5.
  EXPECT_NEAR(load->rear_piece()->position().y, 662.5f, 1e-3f);

  // The door opens within the step; the load rises at lift_speed.
  system.update(step_seconds);
  EXPECT_EQ(system.door()->state(), Door::state_open);
  EXPECT_EQ(system.door()->closedness(), 0.0f);
  // The full rise of 1.6 shows that the door moves before the lift. The stack's top edge goes from
  // 600 to 598.4, past the door level of 599.5; a door still opening would have stopped the lift
  // at 674.5.
  EXPECT_NEAR(lift.position().y, 675.0f - 1.6f, 1e-4f);
  EXPECT_NEAR(load->front_piece()->position().y, 612.5f - 1.6f, 1e-4f);
}

TEST(Lift, PiecesOverTheTopInOneStepAreDeliveredLeadingPieceFirst) {
  GameFixture f;
  // A contour whose middle lies below the field: a new load stands above
  // the top at once.
  f.game().set_contour(test::polyline_way({{20, 662.5f}, {20, 20}, {780, 20}, {780, 662.5f}}));
  f.start_empty();
  Game& game = f.game();
  LiftSystem& system = game.lift_system();
  system.lift_pieces({color_red, color_green, color_blue});
  // The pieces stand at 612.5, 637.5 and 662.5, and the rise of 1.6 takes even the last one to
  // 660.9, above the top at 662.5. All three are therefore due in the same update.
  system.update(step_seconds);

  // Each delivery enters at M and pushes the piece before it on to F.
  const Sequence* feed = game.first_chain_on_way(game.left_feed_way().get());
  ASSERT_NE(feed, nullptr);
  // Red goes in first and is pushed on by green, then green by blue. Blue ends at M, green at F
  // and red one spacing of 25 further up the contour. Delivery in the opposite order would leave
  // red at M.
  EXPECT_EQ(test::colours_of(*feed), (std::vector<std::int32_t>{color_blue}));
  EXPECT_EQ(feed->front_piece()->position(), (math::Point2<float>{400, 662.5f}));
  std::vector<const Ball*> on_contour;
  for (const auto& chain : game.chains()) {
    if (game.is_chain_removed(*chain) || chain->way_ref() != game.contour_way()) continue;
    for (const auto& piece : chain->pieces()) on_contour.push_back(piece.get());
    EXPECT_EQ(chain->speed(), (SpeedTriple{0, 100, -200}));
  }
  ASSERT_EQ(on_contour.size(), 2u);
  // Larger y is nearer to F on this side of the contour, so the piece at F comes first whichever
  // chain it was found in.
  std::sort(on_contour.begin(), on_contour.end(),
            [](const Ball* a, const Ball* b) { return a->position().y > b->position().y; });
  EXPECT_EQ(on_contour[0]->colour(), color_green);
  EXPECT_EQ(on_contour[0]->position(), (math::Point2<float>{20, 662.5f}));
  EXPECT_EQ(on_contour[1]->colour(), color_red);
  EXPECT_NEAR(on_contour[1]->position().y, 662.5f - 25.0f, 1e-3f);

  // Empty, it turns back from just below the top.
  EXPECT_EQ(system.lift()->state(), Lift::returning);
  // The turning point is one radius below the top: 662.5 + 12.5 = 675.
  EXPECT_EQ(system.lift()->position(), (math::Point2<float>{400, 675}));
  EXPECT_EQ(system.lifted_count(), 0);
  EXPECT_EQ(system.lifted_front_piece(), nullptr);
  EXPECT_FALSE(system.lift()->chain());
}

// Follows one delivery update by update and compares each state with the one before. The lift must
// end idle and below the field edge, with the door shut behind it.
TEST(Lift, IsBusyUntilTheDoorHasClosedBehindTheReturnedLift) {
  GameFixture f;
  f.start();
  LiftSystem& system = f.game().lift_system();
  const Lift& lift = *system.lift();
  const Door& door = *system.door();
  system.lift_pieces({color_red, color_green});
  // Sampled before the first update and again after each one, because the door decides by where
  // the lift stood before the update.
  bool clear_before = lift.clear_of_door();
  bool saw_open_while_returning = false;
  int steps = 0;
  for (; steps < 1000 && !(lift.state() == Lift::idle && door.is_closed()); ++steps) {
    const std::int32_t door_before = door.state();
    system.update(step_seconds);
    if (steps == 0) {
      EXPECT_EQ(door.state(), Door::state_open);
    }
    EXPECT_EQ(system.busy(), !(door.is_closed() && lift.state() == Lift::idle)) << steps;
    if (lift.state() != Lift::lifting) {
      EXPECT_EQ(system.lifted_count(), 0);
      EXPECT_EQ(system.lifted_front_piece(), nullptr);
    }
    if (door.state() == Door::state_open && lift.state() == Lift::returning) saw_open_while_returning = true;
    // The door starts closing in the first step after the lift is clear of
    // it, and closes within that step.
    if (door_before == Door::state_open) {
      // Holds in both directions: an open door stays open while the lift is in its way, and leaves
      // the open state in the first update after it is clear.
      EXPECT_EQ(door.state() != Door::state_open, clear_before) << steps;
    }
    if (door_before == Door::state_closing) {
      EXPECT_EQ(door.state(), Door::state_closed);
    }
    clear_before = lift.clear_of_door();
  }
  // Without a step in which the door was open over a returning lift, the closing check above would
  // not have covered the way down.
  EXPECT_TRUE(saw_open_while_returning);
  EXPECT_FALSE(system.busy());
  EXPECT_EQ(door.closedness(), 1.0f);
  EXPECT_GE(lift.position().y, 600.0f);
  // Reaching the cap would mean that the cycle never finished.
  EXPECT_LT(steps, 1000);
}

TEST(Lift, ADoorThatIsNotOpenHoldsTheLoadBelowIt) {
  // The setting is made before the fixture builds its door. This speed is slow enough for twenty
  // updates to leave the door still opening.
  test::ScopedSettings settings;
  settings.set("lift_system/@door_speed", "1");
  GameFixture f;
  f.start();
  LiftSystem& system = f.game().lift_system();
  const Lift& lift = *system.lift();
  system.lift_pieces({color_red, color_green, color_blue});
  const boost::shared_ptr<Sequence> load = lift.chain();
  const float door_level = lift.bottom().y;
  // The top at 580 plus 19.5 gives the door level.
  ASSERT_EQ(door_level, 599.5f);
  for (int i = 0; i < 20; ++i) {
    system.update(step_seconds);
    ASSERT_EQ(system.door()->state(), Door::state_opening);
    // The top edge of the stack never rises above the door level.
    EXPECT_GE(lift.position().y - 75.0f, door_level - 1e-3f) << i;
    EXPECT_GE(load->front_piece()->position().y - 12.5f, door_level - 1e-3f) << i;
  }
  // The load does not wait at its starting place: it rises the half unit from 675 to 674.5 and
  // rests there, its upper edge exactly at the door level.
  EXPECT_EQ(lift.position().y, door_level + 75.0f);
  EXPECT_NEAR(load->front_piece()->position().y, door_level + 12.5f, 1e-3f);

  // Once the door is open the load rises freely.
  while (system.door()->state() != Door::state_open) system.update(step_seconds);
  system.update(step_seconds);
  // Two rises of 1.6 make 3.2: one in the update that opens the door, the last of the loop, and
  // one in the update after it.
  EXPECT_NEAR(lift.position().y, door_level + 75.0f - 3.2f, 1e-3f);
}

TEST(LiftSystem, BodyRoundTripReplacesTheLiftAndTheDoorInTheScene) {
  GameFixture f;
  f.start();
  LiftSystem& saved = f.game().lift_system();
  saved.lift_pieces({color_red, color_green});
  // A few updates bring the saved state to mid-rise with the door open, so values left over from a
  // freshly started system could not pass for loaded ones.
  for (int i = 0; i < 3; ++i) saved.update(step_seconds);

  std::stringbuf buffer(std::ios::out | std::ios::binary);
  io::OStream out(&buffer);
  out.write_header();
  saved.save(out);
  ASSERT_TRUE(out.good());

  GameFixture g;
  g.start();
  LiftSystem& system = g.game().lift_system();
  // The old objects are held here so that they can still be examined after load() has replaced
  // them. A null game() then shows that they have left the scene.
  const boost::shared_ptr<Lift> old_lift = system.lift();
  const boost::shared_ptr<Door> old_door = system.door();
  const std::size_t added = g.objects_added();
  const std::size_t removed = g.objects_removed();
  std::stringbuf input(buffer.str(), std::ios::in | std::ios::binary);
  io::IStream in(&input);
  in.read_header();
  system.load(in, &g.game());
  ASSERT_EQ(in.state(), 0);
  // The body must be read to its last byte, or whatever follows it in a stream would be read from
  // the wrong place.
  EXPECT_EQ(in.tell(), static_cast<io::Position>(buffer.str().size()));

  const Lift& lift = *system.lift();
  const Door& door = *system.door();
  EXPECT_NE(system.lift(), old_lift);
  EXPECT_EQ(old_lift->game(), nullptr);
  EXPECT_EQ(old_door->game(), nullptr);
  // Counted from just before the load: one lift and one door go out, one of each comes in.
  EXPECT_EQ(g.objects_removed(), removed + 2);
  EXPECT_EQ(g.objects_added(), added + 2);
  EXPECT_EQ(lift.game(), &g.game());
  EXPECT_EQ(door.game(), &g.game());
  EXPECT_EQ(lift.state(), Lift::lifting);
  EXPECT_EQ(lift.position(), saved.lift()->position());
  EXPECT_EQ(lift.top(), saved.lift()->top());
  EXPECT_EQ(lift.bottom(), saved.lift()->bottom());
  EXPECT_EQ(door.state(), Door::state_open);
  EXPECT_EQ(door.closedness(), 0.0f);
  EXPECT_EQ(door.position(), saved.door()->position());
  // The door and the lift refer to each other, and both links must lead to the new pair, not to
  // the replaced objects.
  EXPECT_EQ(door.lift(), system.lift());
  EXPECT_EQ(lift.door(), system.door());
  ASSERT_TRUE(lift.chain());
  EXPECT_EQ(test::colours_of(*lift.chain()), (std::vector<std::int32_t>{color_green, color_red}));
}

}  // namespace
}  // namespace nurax::ob::logic
