/*
 * Checks the progress arithmetic, the states and the stored body of a Mission. Removed pieces add
 * a fixed share each and add_progress adds a raw amount, and both run into the same upper limit of
 * 100. Results are compared with EXPECT_EQ on floats, so the rounding is part of what is tested.
 */
#include "logic/game/mission.h"

#include <gtest/gtest.h>

#include "body_stream.h"

namespace nurax::ob::logic {
namespace {

TEST(Mission, ProgressReachesExactly100) {
  Mission one(1);
  EXPECT_EQ(one.state(), Mission::Running);
  one.add_removed(1);
  EXPECT_EQ(one.progress(), 100.0f);

  // Three thirds of 100.001 sum to more than 100 in floats and are clamped.
  Mission three(3);
  three.add_removed(1);
  three.add_removed(1);
  // Two shares come to about 66.667, so the clamp cannot have acted yet.
  EXPECT_LT(three.progress(), 100.0f);
  three.add_removed(1);
  EXPECT_EQ(three.progress(), 100.0f);
  three.add_removed(5);
  three.add_progress(10);
  EXPECT_EQ(three.progress(), 100.0f);
}

TEST(Mission, OnlyTheUpperBoundIsClamped) {
  Mission mission(10);
  mission.add_progress(5);
  mission.add_progress(-10);
  // 5 - 10 stays at -5, since nothing lifts a negative progress back to 0.
  EXPECT_EQ(mission.progress(), -5.0f);
  mission.reset_progress();
  EXPECT_EQ(mission.progress(), 0.0f);
}

TEST(Mission, PerPieceIsComputedInDoubleFromTheFloatConstant) {
  // The division runs in double and is rounded to float once; dividing in float could differ in
  // the last bit and fail this exact comparison.
  EXPECT_EQ(Mission(7).per_piece(), static_cast<float>(static_cast<double>(100.001f) / 7));
}

TEST(Mission, NoPieceCountCompletesWithTheFirstPiece) {
  Mission mission(0);
  // Zero pieces must add exactly 0: an infinite share times zero would be NaN, which equals
  // nothing.
  mission.add_removed(0);
  EXPECT_EQ(mission.progress(), 0.0f);
  mission.add_removed(1);
  EXPECT_EQ(mission.progress(), 100.0f);
}

TEST(Mission, StateChanges) {
  Mission factory_made;
  // A default-constructed mission counts as failed, and so as finished, until a body is loaded
  // into it.
  EXPECT_EQ(factory_made.state(), Mission::Failed);
  EXPECT_TRUE(factory_made.is_finished());

  Mission mission(5);
  EXPECT_FALSE(mission.is_finished());
  mission.complete();
  EXPECT_EQ(mission.state(), Mission::Complete);
  mission.fail();
  EXPECT_EQ(mission.state(), Mission::Failed);
  // Resetting clears the progress only; a failed mission does not start running again.
  mission.reset_progress();
  EXPECT_EQ(mission.state(), Mission::Failed);
}

TEST(Mission, BodyRoundTripsAndLoadingClearsTheOwner) {
  Mission mission(4);
  mission.add_removed(1);
  const std::string bytes = test::save_body(mission);
  ASSERT_EQ(bytes.size(), 13u);
  EXPECT_EQ(bytes[0], 0);
  test::expect_round_trip<Mission>(bytes);

  Mission loaded;
  int owner = 0;
  // The pointer is only a non-null marker that loading has to clear, and it must not be
  // dereferenced as a Game.
  loaded.set_game(reinterpret_cast<Game*>(&owner));
  test::load_body(loaded, bytes);
  EXPECT_EQ(loaded.game(), nullptr);
  EXPECT_EQ(loaded.state(), Mission::Running);
  EXPECT_EQ(loaded.progress(), mission.progress());
  EXPECT_EQ(loaded.per_piece(), mission.per_piece());
}

}  // namespace
}  // namespace nurax::ob::logic
