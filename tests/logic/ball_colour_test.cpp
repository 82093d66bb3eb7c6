/*
 * Checks when two ball colours match, how a colour record is laid out in a stream, and how a
 * rolling piece turns towards its path. Turning is tested first by worked cases, then by comparing
 * the short answer for a piece already facing its target with the full stepped rule over a grid of
 * inputs.
 */
#include "logic/ball/ball_colour.h"

#include <bit>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "body_stream.h"
#include "logic/ball/ball_turning.h"
#include "logic/settings.h"
#include "logic/way/angle.h"

namespace nurax::ob::logic {
namespace {

TEST(BallColour, MatchRule) {
  struct Case {
    std::int32_t a;
    std::int32_t b;
    bool match;
  };
  // 0 matches nothing, not even itself or 9. 9 matches any other colour but 0, and the rest match
  // only their equal.
  const Case cases[] = {
      {0, 9, false}, {9, 0, false}, {0, 0, false}, {9, 3, true}, {3, 9, true},
      {9, 9, true},  {2, 2, true},  {2, 3, false}, {8, 8, true}, {12, 12, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colours_match(c.a, c.b), c.match) << c.a << " with " << c.b;
  }
}

// Gives the free read and write functions the save and load members that the stream helpers work
// with.
struct StoredColour {
  BallColour colour;
  void save(io::OStream& out) const { write_ball_colour(out, colour); }
  void load(io::IStream& in) { read_ball_colour(in, colour); }
};

TEST(BallColour, RecordStoresColourBeforeKind) {
  const std::string bytes = test::save_body(StoredColour{{color_wild, ball_kind_bomb}});
  // One zero byte, then the colour 9 and the kind 1 as little-endian 32-bit values. The length of
  // 9 keeps the embedded zeros.
  EXPECT_EQ(bytes, std::string("\0\x09\0\0\0\x01\0\0\0", 9));
  test::expect_round_trip<StoredColour>(bytes);
}

struct TurnCase {
  const char* name;
  float path_angle;
  float max_step;
  float direction;
  float roll_sign;
  bool reached;
  float new_direction;
  float new_roll_sign;
};

TEST(BallTurning, TurnsTowardsThePathOrFlipsBeyondAQuarterTurn) {
  // In the flip case the path is pi away from a facing of 0, so the roll sign turns and the target
  // becomes pi - pi = 0, reached without turning. In the last case the short way from -3.1 to 3.1
  // leads down past -pi: -3.1 - 0.05 = -3.15, and adding two pi gives 3.13319.
  const TurnCase cases[] = {
      {"small turn within the step", 0.5f, 0.1f, 0.45f, 1, true, 0.5f, 1},
      {"limited by the step", 0.5f, 0.1f, 0.0f, 1, false, 0.1f, 1},
      {"limited by the step, turning back", -0.5f, 0.1f, 0.0f, 1, false, -0.1f, 1},
      {"beyond 90 degrees flips the facing", pi, 10.0f, 0.0f, 1, true, 0.0f, -1},
      {"backwards facing aims at the opposite angle", 3.0f, 10.0f, 3.0f - pi, -1, true, 3.0f - pi, -1},
      {"across the +-pi seam the short way", 3.0f, 0.1f, -3.0f, 1, false, -3.1f, 1},
      {"folded once past pi", 3.1f, 0.05f, -3.1f, 1, false, 3.1331855f, 1},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    float direction = c.direction;
    float roll_sign = c.roll_sign;
    EXPECT_EQ(turn_towards_path(c.path_angle, c.max_step, direction, roll_sign), c.reached);
    EXPECT_NEAR(direction, c.new_direction, 1e-5f);
    EXPECT_EQ(roll_sign, c.new_roll_sign);
  }
}

TEST(BallTurning, APieceFacingItsTargetKeepsTheFullRulesBits) {
  // The inline answer for a piece that faces its target must equal the full
  // rule to the bit, signed zeros and odd steps included.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float angles[] = {0.0f, -0.0f, 0.5f, -0.5f, 3.1f, -3.1f, pi, -pi, 3.2f, -3.2f, half_pi, two_pi};
  const float steps[] = {0.0f, -0.0f, 0.1f, -0.1f, 10.0f, settings::infinity, nan};
  int compared = 0;
  for (const float path : angles) {
    for (const float roll : {1.0f, -1.0f}) {
      const float target = roll < 0.0f ? opposite_angle(path) : path;
      // Besides the exact target, this tries its negation, the unflipped path angle and a facing
      // just off the target, so the comparison also covers pieces that must take the full rule.
      for (const float facing : {target, -target, path, target + 1e-6f}) {
        for (const float step : steps) {
          float direction = facing;
          float roll_sign = roll;
          float full_direction = facing;
          float full_roll_sign = roll;
          const bool reached = turn_towards_path(path, step, direction, roll_sign);
          EXPECT_EQ(reached, turn_towards_path_stepped(path, step, full_direction, full_roll_sign));
          // Compared as bits because == would accept 0.0 for -0.0 and would refuse a NaN that
          // equals itself bit for bit.
          EXPECT_EQ(std::bit_cast<std::uint32_t>(direction), std::bit_cast<std::uint32_t>(full_direction))
              << path << " " << roll << " " << facing << " " << step;
          EXPECT_EQ(roll_sign, full_roll_sign);
          ++compared;
        }
      }
    }
  }
  // 672 combinations; this fails if a changed list or an early exit thins out the grid.
  EXPECT_EQ(compared, 12 * 2 * 4 * 7);
}

}  // namespace
}  // namespace nurax::ob::logic
