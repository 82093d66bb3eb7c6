/*
 * Checks that a game action keeps its type number and payload, and that the optional entries of a
 * points payload record whether they were set apart from their values.
 */
#include "logic/game/game_action.h"

#include <gtest/gtest.h>

namespace nurax::ob::logic {
namespace {

TEST(GameAction, CarriesItsTypeAndPayload) {
  const auto action = make_game_action<GameActionTeleportation>(GameAction::Teleportation, 3);
  // Compared as a plain number, so renumbering the action types fails here.
  EXPECT_EQ(action->type(), 19);
  const auto payload = boost::dynamic_pointer_cast<GameActionTeleportation>(action->data());
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->link, 3);

  const GameAction shoot(GameAction::Shoot);
  EXPECT_EQ(shoot.type(), 12);
  EXPECT_FALSE(shoot.data());
}

TEST(GameAction, PointsEntriesStartUnsetAndAreSetWithTheirValues) {
  GameActionPoints points;
  EXPECT_EQ(points.colour, 0);
  EXPECT_EQ(points.points, 0);
  EXPECT_FALSE(points.has_combo() || points.has_chain() || points.has_indirect());
  EXPECT_FALSE(points.sniper_shot() || points.high_speed());

  // Zero is a real value for a combo: has_combo must turn true although combo() reads the same as
  // when unset.
  points.set_combo(0);
  points.set_chain(4);
  points.set_high_speed();
  EXPECT_TRUE(points.has_combo());
  EXPECT_EQ(points.combo(), 0);
  EXPECT_EQ(points.chain(), 4);
  EXPECT_FALSE(points.has_indirect());
  EXPECT_TRUE(points.high_speed());
  EXPECT_FALSE(points.sniper_shot());
}

}  // namespace
}  // namespace nurax::ob::logic
