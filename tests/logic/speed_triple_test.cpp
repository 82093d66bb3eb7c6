/*
 * Checks the small value types behind chain speed, way settings and game rules: arithmetic, stored
 * form, scaling and clearing. StoredTriple wraps the free read and write functions in methods, so
 * that the stream helpers can take a triple through a round trip.
 */
#include "logic/chain/speed_triple.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "body_stream.h"
#include "logic/game/game_rules.h"
#include "logic/way/way_settings.h"

namespace nurax::ob::logic {
namespace {

// save_body/load_body work on objects with save and load.
struct StoredTriple {
  SpeedTriple triple;
  void save(io::OStream& out) const { write_triple(out, triple); }
  void load(io::IStream& in) { read_triple(in, triple); }
};

TEST(SpeedTriple, Operations) {
  SpeedTriple t(10, 100, -50);
  EXPECT_TRUE(SpeedTriple::same_limits(t, SpeedTriple(99, 100, -50)));
  EXPECT_FALSE(SpeedTriple::same_limits(t, SpeedTriple(10, 100, -49)));
  // Only y and z are taken over, so x keeps its 10; scale() below multiplies x as well.
  t.take_limits(SpeedTriple(1, 2, 3));
  EXPECT_EQ(t, SpeedTriple(10, 2, 3));
  t.scale(2);
  EXPECT_EQ(t, SpeedTriple(20, 4, 6));
  EXPECT_EQ(t + SpeedTriple(1, 1, 1), SpeedTriple(21, 5, 7));
  t.set_zero();
  EXPECT_EQ(t, SpeedTriple());
}

TEST(SpeedTriple, StoredFormKeepsEveryBit) {
  StoredTriple stored{SpeedTriple(-0.0f, std::numeric_limits<float>::denorm_min(), 123.456f)};
  const std::string bytes = test::save_body(stored);
  // One leading byte, which is 0, and three floats of four bytes make 13.
  ASSERT_EQ(bytes.size(), 13u);
  EXPECT_EQ(bytes[0], 0);
  test::expect_round_trip<StoredTriple>(bytes);
  StoredTriple loaded;
  test::load_body(loaded, bytes);
  // -0.0f compares equal to 0.0f, so only the sign bit shows that it survived.
  EXPECT_TRUE(std::signbit(loaded.triple.x));
  EXPECT_EQ(loaded.triple.y, stored.triple.y);
}

TEST(Sign, OfFloats) {
  EXPECT_EQ(sign(0.0f), 0);
  EXPECT_EQ(sign(-0.0f), 0);
  EXPECT_EQ(sign(0.5f), 1);
  EXPECT_EQ(sign(-3.0f), -1);
}

TEST(WaySettings, ScaleTouchesLengthsAndSpeedsOnly) {
  core::WaySettings s;
  s.sequences_size = 30;
  s.sequences_uniformity = 3;
  s.sequences_dtime = 2.5f;
  s.bonus_increment_for_seqs = 0.5f;
  s.path_roll_out = 100;
  s.path_for_next_sequence = 200;
  s.speed_roll_out = SpeedTriple(1, 2, 3);
  s.speed_ostrel_region = SpeedTriple(4, 5, 6);
  s.roll_out_braking = -64;
  // Copied before scaling, so fields not changed below must keep their values. The factor is
  // 25/32, and products such as -64 * 0.78125 = -50 are exact in a float, so plain equality works.
  core::WaySettings expected = s;
  s.scale(0.78125f);
  expected.path_roll_out = 78.125f;
  expected.path_for_next_sequence = 156.25f;
  expected.speed_roll_out = SpeedTriple(0.78125f, 1.5625f, 2.34375f);
  expected.speed_ostrel_region = SpeedTriple(3.125f, 3.90625f, 4.6875f);
  expected.roll_out_braking = -50;
  EXPECT_EQ(s, expected);
}

TEST(GameRules, ClearZeroesEveryField) {
  GameRules rules{5, 1, 2, 3, 4, 6, 7, 800, 600};
  rules.clear();
  EXPECT_EQ(rules, GameRules());
  // The comparison above would also hold if both objects shared a non-zero value, so one default
  // is pinned to 0.
  EXPECT_EQ(GameRules().desktop_ly, 0.0f);
}

}  // namespace
}  // namespace nurax::ob::logic
