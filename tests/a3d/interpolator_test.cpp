/*
 * Checks which value a track gives for a time before, between, on and after its keys, and how
 * inserting keeps the keys in order. Linear tracks blend the two neighbouring keys, with a special
 * path for rotations, while discrete ones hold a key's value until the next key. Most tests build
 * their track from a list of value and time pairs and compare the answers with values worked out
 * by hand.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "a3d/keys/discrete_interpolator.h"
#include "a3d/keys/linear_interpolator.h"
#include "a3d/rgba_f.h"

namespace nurax::g {
namespace {

using math::Quaternion;
using math::Vector3;
using FloatTrack = LinearInterpolator<LinearKey<float>>;
using SteppedFloatTrack = DiscreteInterpolator<DiscreteKey<float>>;
using RotationTrack = LinearInterpolator<LinearKey<Quaternion<float>>>;

// Each insert is expected to succeed, so a duplicate or NaN time in a test's list is reported and
// does not silently shorten the track.
template <class Track>
Track track_of(std::initializer_list<typename Track::key_type> keys) {
  Track track;
  for (const auto& key : keys) EXPECT_TRUE(track.insert(key));
  return track;
}

// A quaternion holds half the turning angle: for 90° both z and w are sin 45° = cos 45°, about
// 0.7071.
Quaternion<float> about_z(float angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

float length(const Quaternion<float>& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

TEST(Interpolator, BlendedAndSteppedValuesAroundTwoKeys) {
  const auto blended = track_of<FloatTrack>({{0.0f, 0.0f}, {10.0f, 2.0f}});
  const auto stepped = track_of<SteppedFloatTrack>({{0.0f, 0.0f}, {10.0f, 2.0f}});
  // Outside the keys both kinds hold the nearest end value. At 1.999 the blend is 10 · 0.9995 =
  // 9.995 while the stepped track still gives 0; both reach 10 exactly at the second key's time.
  const struct {
    float time;
    float blended;
    float stepped;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {0.5f, 2.5f, 0}, {1.999f, 9.995f, 0}, {2, 10, 10}, {5, 10, 10}};
  for (const auto& c : cases) {
    // Blending rounds, so a small tolerance is needed; a stepped value is a key's value unchanged
    // and can be compared exactly.
    EXPECT_FLOAT_EQ(blended.value_at(c.time), c.blended) << c.time;
    EXPECT_EQ(stepped.value_at(c.time), c.stepped) << c.time;
  }
}

TEST(Interpolator, ComponentBlendsOfVectorsColoursAndIntegers) {
  const auto positions = track_of<LinearInterpolator<LinearKey<Vector3<float>>>>({{{0, 0, 0}, 0}, {{2, 4, -8}, 1}});
  EXPECT_EQ(positions.value_at(0.25f), (Vector3<float>{0.5f, 1, -2}));
  const auto colours =
      track_of<LinearInterpolator<LinearKey<lark::a3d::RgbaF>>>({{{0, 0, 0, 1}, 0}, {{1, 1, 0, 0}, 4}});
  // Time 1 of 4 is a quarter of the way, so the rising components reach 0.25 and the falling alpha
  // 0.75. These fractions are exact in binary, which permits the exact comparison.
  EXPECT_EQ(colours.value_at(1), (lark::a3d::RgbaF{0.25f, 0.25f, 0, 0.75f}));

  const auto frames = track_of<LinearInterpolator<LinearKey<std::int32_t>>>({{0, 0}, {10, 2}});
  // Time 1.3 of 2 is 0.65 of the way, about 6.5, and the integer track answers with 6.
  EXPECT_EQ(frames.value_at(1.3f), 6);
  // Keys at both ends of the range blend without overflow.
  constexpr auto min = std::numeric_limits<std::int32_t>::min();
  constexpr auto max = std::numeric_limits<std::int32_t>::max();
  // The difference of these two values is 2^32 − 1, which does not fit in 32 bits. The exact
  // midpoint is −0.5 and comes out as 0.
  const auto extremes = track_of<LinearInterpolator<LinearKey<std::int32_t>>>({{min, 0}, {max, 1}});
  EXPECT_EQ(extremes.value_at(0.5f), 0);
}

TEST(Interpolator, RotationsTakeTheShorterArc) {
  // The second key is the 90° turn about z with all signs flipped: the same
  // rotation, whose dot product with the first key is negative.
  const auto track = track_of<RotationTrack>({{{0, 0, 0, 1}, 0}, {-about_z(std::numbers::pi_v<float> / 2), 1}});
  const Quaternion<float> half = track.value_at(0.5f);
  // Halfway along the short arc from 0° to 90° is a 45° turn. Without turning the second key's
  // sign round, the blend would go the other way, through 270°.
  const Quaternion<float> expected = about_z(std::numbers::pi_v<float> / 4);
  EXPECT_NEAR(half.z, expected.z, 1e-6f);
  EXPECT_NEAR(half.w, expected.w, 1e-6f);
  EXPECT_NEAR(length(half), 1, 1e-6f);
}

TEST(Interpolator, NearbyRotationsBlendLinearlyWithoutNormalising) {
  const Quaternion<float> a{0, 0, 0, 1};
  const Quaternion<float> b{0, 0, 0.1f, 0.995f};  // 1 − dot = 0.005, below the threshold
  const auto track = track_of<RotationTrack>({{a, 0}, {b, 1}});
  const Quaternion<float> half = track.value_at(0.5f);
  // Written with the same products and sums as a plain linear blend so that the floats match
  // exactly. The length is about 0.9988, which the next check uses to show that no normalising
  // took place.
  EXPECT_EQ(half, (Quaternion<float>{0, 0, 0.5f * 0.1f, 0.5f * 1 + 0.5f * 0.995f}));
  EXPECT_LT(length(half), 0.9999f);

  // Just above it the blend follows the arc and stays of unit length.
  const auto arc = track_of<RotationTrack>({{a, 0}, {about_z(0.3f), 1}});
  // Here the dot product is cos 0.15, about 0.9888, so 1 − dot is about 0.011. A plain linear
  // blend would have length cos 0.075, about 0.997, and fail this check.
  EXPECT_NEAR(length(arc.value_at(0.5f)), 1, 1e-6f);
  EXPECT_NEAR(arc.value_at(0.5f).z, about_z(0.15f).z, 1e-6f);
}

TEST(Interpolator, OneKeyAnswersEveryTime) {
  const auto track = track_of<FloatTrack>({{7.0f, 3.0f}});
  for (const float t : {-100.0f, 3.0f, 100.0f}) {
    EXPECT_EQ(track.value_at(t), 7.0f);
    const auto bracket = track.bracket(t);
    ASSERT_NE(bracket.first, nullptr);
    EXPECT_EQ(bracket.first->value, 7.0f);
    // There is no second key even at the exact time of the only one, so callers have to allow for
    // null.
    EXPECT_EQ(bracket.second, nullptr);
  }
}

TEST(Interpolator, BracketGivesTheKeysAround) {
  const auto track = track_of<LinearInterpolator<LinearKey<std::int32_t>>>({{1, 0}, {2, 1}, {3, 2}});
  // A bracket covers its first key's time but not its second's, so time 1 gives keys 1 and 2's
  // successor pair (2, 3). Before the first key and from the last one on, a single key is given.
  const struct {
    float time;
    std::int32_t first;
    std::int32_t second;  // 0 for none
  } cases[] = {{-1, 1, 0}, {0, 1, 2}, {0.5f, 1, 2}, {1, 2, 3}, {1.99f, 2, 3}, {2, 3, 0}, {9, 3, 0}};
  for (const auto& c : cases) {
    const auto bracket = track.bracket(c.time);
    ASSERT_NE(bracket.first, nullptr) << c.time;
    EXPECT_EQ(bracket.first->value, c.first) << c.time;
    // Zero can stand for a missing key because no key in this track has that value.
    EXPECT_EQ(bracket.second != nullptr ? bracket.second->value : 0, c.second) << c.time;
  }
}

TEST(Interpolator, EmptyTracksAnswerZeroAndNoKey) {
  EXPECT_EQ(FloatTrack().value_at(1), 0.0f);
  // The empty answer is all zeros and not the identity rotation, so it has length 0 and does not
  // describe a rotation.
  EXPECT_EQ(RotationTrack().value_at(1), (Quaternion<float>{0, 0, 0, 0}));
  EXPECT_EQ(DiscreteInterpolator<DiscreteKey<std::string>>().value_at(1), "");
  const auto bracket = FloatTrack().bracket(1);
  EXPECT_EQ(bracket.first, nullptr);
  EXPECT_EQ(bracket.second, nullptr);
}

TEST(Interpolator, InsertKeepsOneKeyPerTimeInOrder) {
  FloatTrack track;
  EXPECT_TRUE(track.insert({1.0f, 2.0f}));
  EXPECT_TRUE(track.insert({2.0f, 0.0f}));
  EXPECT_FALSE(track.insert({3.0f, 2.0f}));  // the first key of a time stays
  // NaN compares false with every time, so such a key would have no place in the order and is
  // refused.
  EXPECT_FALSE(track.insert({4.0f, std::numeric_limits<float>::quiet_NaN()}));
  ASSERT_EQ(track.keys().size(), 2u);
  EXPECT_EQ(track.keys()[0].value, 2.0f);
  EXPECT_EQ(track.keys()[1].value, 1.0f);
  // Nothing derives the stored times from the keys.
  EXPECT_EQ(track.first_time(), std::numeric_limits<float>::max());
  // For floats min() is the smallest positive normal number and not the most negative one, so an
  // untouched track has a first time later than its last.
  EXPECT_EQ(track.last_time(), std::numeric_limits<float>::min());
}

TEST(Interpolator, CameraNamesStepAtTheirTimes) {
  const auto track =
      track_of<DiscreteInterpolator<DiscreteKey<std::string>>>({{"camera_1", 0.0f}, {"camera_top", 3.0f}});
  EXPECT_EQ(track.value_at(-1), "camera_1");
  EXPECT_EQ(track.value_at(2.99f), "camera_1");
  // A new name takes effect at its own time, not just after it.
  EXPECT_EQ(track.value_at(3), "camera_top");
  EXPECT_EQ(track.value_at(30), "camera_top");
}

}  // namespace
}  // namespace nurax::g
