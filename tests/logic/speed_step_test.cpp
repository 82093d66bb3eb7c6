/*
 * Checks one speed step against a table: friction acts first, then acceleration, then the limit,
 * and the distance is the mean of the old and new speed times the duration. The limits y and z
 * must come out unchanged.
 */
#include "logic/chain/speed_step.h"

#include <gtest/gtest.h>

#include "game_fixture.h"

namespace nurax::ob::logic {
namespace {

constexpr float speed_step_seconds = 0.032f;

struct SpeedCase {
  const char* what;
  SpeedTriple before;
  float speed_after;
};

TEST(AdvanceSpeed, FrictionThenAccelerationUpToMaxSpeed) {
  const test::ScopedSettings settings;
  // Friction takes 130 * 0.032 = 4.16 off the speed in one step and an acceleration of 500 adds
  // 16, so 50 becomes 61.84, while 100 would reach 111.84 and is clamped to 100.
  const float friction = 130.0f * speed_step_seconds;
  const SpeedCase cases[] = {
      {"at or below friction and no acceleration: stops", {friction, 100, 0}, 0.0f},
      {"just below friction: stops", {friction * 0.5f, 100, 0}, 0.0f},
      {"backwards at friction: stops", {-friction, 100, 0}, 0.0f},
      {"accelerating past max_speed: clamped", {100, 100, 500}, 100.0f},
      {"under max_speed: accelerates", {50, 100, 500}, 50 - friction + 500 * speed_step_seconds},
      {"above max_speed, pushed on: only friction", {150, 100, 500}, 150 - friction},
      {"above max_speed, pushed back: slowed, not clamped",
       {150, 100, -500},
       150 - friction - 500 * speed_step_seconds},
      {"backwards under max_speed", {-50, 100, -500}, -50 + friction - 500 * speed_step_seconds},
      {"from rest", {0, 100, 500}, 500 * speed_step_seconds},
  };
  for (const SpeedCase& c : cases) {
    SpeedTriple triple = c.before;
    // advance_speed() changes the triple in place, so the old speed is taken from the case.
    const float distance = advance_speed(triple, speed_step_seconds);
    EXPECT_FLOAT_EQ(triple.x, c.speed_after) << c.what;
    EXPECT_FLOAT_EQ(distance, (c.speed_after + c.before.x) * 0.5f * speed_step_seconds) << c.what;
    EXPECT_EQ(triple.y, c.before.y) << c.what;
    EXPECT_EQ(triple.z, c.before.z) << c.what;
  }
}

}  // namespace
}  // namespace nurax::ob::logic
