#include "logic/ball/ball_colour.h"

#include <gtest/gtest.h>

#include "body_stream.h"
#include "logic/ball/ball_turning.h"
#include "logic/way/angle.h"

namespace nurax::ob::logic {
namespace {

TEST(BallColour, MatchRule) {
  struct Case {
    std::int32_t a;
    std::int32_t b;
    bool match;
  };
  const Case cases[] = {
      {0, 9, false}, {9, 0, false}, {0, 0, false}, {9, 3, true}, {3, 9, true},
      {9, 9, true},  {2, 2, true},  {2, 3, false}, {8, 8, true}, {12, 12, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colours_match(c.a, c.b), c.match) << c.a << " with " << c.b;
  }
}

struct StoredColour {
  BallColour colour;
  void save(io::OStream& out) const { write_ball_colour(out, colour); }
  void load(io::IStream& in) { read_ball_colour(in, colour); }
};

TEST(BallColour, RecordStoresColourBeforeKind) {
  const std::string bytes = test::save_body(StoredColour{{color_wild, ball_kind_bomb}});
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

}  // namespace
}  // namespace nurax::ob::logic
