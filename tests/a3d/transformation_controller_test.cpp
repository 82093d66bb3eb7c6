/*
 * Checks how a transformation controller builds its matrix, works out its time range and passes
 * through a stream. Scale, rotation and position come from a track where one is set and from a
 * fixed value otherwise; they are combined in that order and then placed by a base matrix, which
 * the linear and the stepped kind apply differently. Tracks are shared by pointer between channels
 * and copies, and the sharing survives a save. Loading takes the range from the tracks again, so a
 * source must refresh its own range before its bytes can match.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "a3d/controllers/transformation_controller.h"
#include "a3d_test_support.h"
#include "foundation/math/matrix33.h"
#include "foundation/math/matrix4.h"
#include "foundation/stream/shared_io.h"

namespace nurax::g {
namespace {

using a3d_test::load_body;
using a3d_test::matrices_near;
using a3d_test::MemoryOut;
using a3d_test::save_body;
using a3d_test::translation;
using math::Matrix4;
using math::Point3;
using math::Quaternion;
using math::Vector3;

constexpr float half_pi = std::numbers::pi_v<float> / 2;
// A quaternion holds the sine and cosine of half the angle, so a quarter turn about z is about (0,
// 0, 0.7071, 0.7071), with w last.
const Quaternion<float> quarter_turn_z{0, 0, std::sin(half_pi / 2), std::cos(half_pi / 2)};

// The stored span is given apart from the keys, so a test can tell whether a range comes from the
// one or the other.
template <class Track>
RefPtr<Track> track_of(std::initializer_list<typename Track::key_type> keys, float first, float last) {
  RefPtr<Track> track(new Track);
  for (const auto& key : keys) EXPECT_TRUE(track->insert(key));
  track->set_first_time(first);
  track->set_last_time(last);
  return track;
}

Point3<float> through(const Matrix4& m, Point3<float> p) { return math::transform_point(p, m); }

void expect_point_near(const Point3<float>& actual, const Point3<float>& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(TransformationController, FixedValuesScaleThenTurnBackThenMove) {
  TransformationController controller;
  controller.set_position({1, 2, 3});
  controller.set_rotation(quarter_turn_z);
  controller.set_scale({2, 2, 2});
  Matrix4 m;
  // The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, −2, 0) and moved by (1, 2, 3) to (1,
  // 0, 3).
  controller.compute(m, 0);
  // The conjugate turns x towards −y.
  expect_point_near(through(m, {1, 0, 0}), {1, 0, 3});

  math::Matrix33 r;
  math::quaternion_matrix3(math::conjugate(quarter_turn_z), r);
  // The comparison below is exact, so the steps follow the order scale, turn, move; another order
  // would give another matrix.
  Matrix4 expected = Matrix4::identity();
  expected.scale(math::Vector4(2, 2, 2, 1));
  expected.rotate(r);
  expected.translate({1, 2, 3});
  EXPECT_EQ(m, expected);
}

TEST(TransformationController, BaseMatrixPlacesTheResult) {
  TransformationController linear;
  DiscreteTransformationController stepped;
  linear.set_matrix(translation(5, 0, 0));
  linear.set_position({1, 0, 0});
  stepped.set_matrix(translation(5, 0, 0));
  stepped.set_position({1, 0, 0});
  EXPECT_EQ(linear.matrix(), translation(5, 0, 0));
  EXPECT_EQ(linear.inverse_matrix(), translation(-5, 0, 0));

  Matrix4 m;
  linear.compute(m, 0);
  // The linear kind applies the inverse of the base alone: 1 − 5 = −4.
  EXPECT_TRUE(matrices_near(m, translation(-4, 0, 0)));
  // The stepped kind is conjugated by it: inv(M) × T × M.
  stepped.compute(m, 0);
  // Here −5 + 1 + 5 = 1: with pure translations the base cancels out.
  EXPECT_TRUE(matrices_near(m, translation(1, 0, 0)));
}

TEST(TransformationController, TracksFollowTheLocalTime) {
  TransformationController controller;
  controller.set_position_keys(track_of<LinearVector3Track>({{{0, 0, 0}, 0}, {{10, 0, 0}, 2}}, 0, 2));
  controller.set_wrap_mode(Controller::wrap_clamp);
  controller.apply(1);
  EXPECT_EQ(controller.current_time(), 1);
  expect_point_near(through(controller.transformation(), {0, 0, 0}), {5, 0, 0});

  // An inactive controller leaves its matrix as it was.
  controller.set_active(false);
  // At time 2 the track would give 10, so an unchanged 5 shows that the matrix was not computed
  // again.
  controller.apply(2);
  expect_point_near(through(controller.transformation(), {0, 0, 0}), {5, 0, 0});
}

TEST(TransformationController, TrackRotationsAreNormalisedFixedOnesNot) {
  // (1, 0, 0, 1) is a quarter turn about x at twice the unit length.
  const Quaternion<float> long_quarter_turn_x{1, 0, 0, 1};
  TransformationController fixed;
  fixed.set_rotation(long_quarter_turn_x);
  TransformationController tracked;
  tracked.set_rotation_keys(track_of<LinearQuaternionTrack>({{long_quarter_turn_x, 0}}, 0, 0));
  Matrix4 m;
  tracked.compute(m, 0);
  expect_point_near(through(m, {0, 1, 0}), {0, 0, -1});
  fixed.compute(m, 0);
  // Taken as it is, x = w = 1 gives 1 − 2·1 = −1 on the diagonal and 2·1·1 = 2 beside it, so y is
  // stretched as well as turned.
  expect_point_near(through(m, {0, 1, 0}), {0, -1, -2});
}

TEST(TransformationController, RangeComesFromTheTracks) {
  TransformationController controller;
  controller.set_position_keys(track_of<LinearVector3Track>({{{0, 0, 0}, 1}}, 1, 4));
  controller.set_rotation_keys(track_of<LinearQuaternionTrack>({{{0, 0, 0, 1}, 1}}, 0.2f, 3));
  controller.update_range();
  // The range is the earliest first time and the latest last time over the tracks: 0.2 from the
  // rotation, 4 from the position. The rotation's only key is at 1, so the stored times count and
  // not the keys.
  EXPECT_EQ(controller.begin(), 0.2f);
  EXPECT_EQ(controller.end(), 4);
  EXPECT_EQ(controller.range_begin(), 0.2f);
  EXPECT_EQ(controller.range_end(), 4);

  DiscreteTransformationController bare;
  bare.update_range();
  EXPECT_EQ(bare.begin(), 100000);
  EXPECT_EQ(bare.end(), 0);
  EXPECT_EQ(bare.local_time(3), 100000);  // an empty range holds at its begin
}

TEST(TransformationControllerBody, RoundTripsWithSharedTracks) {
  TransformationController controller;
  controller.set_begin(7);
  controller.set_end(9);
  const auto vectors = track_of<LinearVector3Track>({{{0, 0, 0}, 0.2f}, {{1, 2, 3}, 4}}, 0.2f, 4);
  controller.set_position_keys(vectors);
  // The same track serves two channels; after loading, both pointers have to be equal again, not
  // just the keys.
  controller.set_scale_keys(vectors);
  controller.set_position({1, 2, 3});
  controller.set_rotation({0, 0, 0.6f, 0.8f});
  controller.set_scale({4, 5, 6});
  controller.set_matrix(translation(5, 6, 7));
  const std::string bytes = save_body(controller);
  // The Controller body, then the version word.
  std::uint32_t version = 0;
  std::memcpy(&version, bytes.data() + 28, 4);
  EXPECT_EQ(version, 0xFFFFFF02u);

  TransformationController loaded;
  load_body(loaded, bytes);
  ASSERT_TRUE(loaded.position_keys());
  EXPECT_EQ(loaded.position_keys(), loaded.scale_keys());
  EXPECT_FALSE(loaded.rotation_keys());
  EXPECT_EQ(loaded.rotation(), (Quaternion<float>{0, 0, 0.6f, 0.8f}));
  EXPECT_TRUE(matrices_near(loaded.inverse_matrix(), translation(-5, -6, -7)));
  // The stored range gives way to the tracks' span.
  EXPECT_EQ(loaded.begin(), 0.2f);
  EXPECT_EQ(loaded.end(), 4);
  // The source still holds the range 7 to 9 while the loaded one holds 0.2 to 4; without this
  // refresh the bytes would differ.
  controller.update_range();
  EXPECT_EQ(save_body(loaded), save_body(controller));

  DiscreteTransformationController stepped;
  stepped.set_rotation_keys(track_of<DiscreteQuaternionTrack>({{{0, 0, 0, 1}, 1}}, 1, 1));
  stepped.set_scale({2, 2, 2});
  stepped.update_range();
  const std::string stepped_bytes = save_body(stepped);
  std::memcpy(&version, stepped_bytes.data() + 28, 4);
  EXPECT_EQ(version, 0u);
  DiscreteTransformationController stepped_loaded;
  load_body(stepped_loaded, stepped_bytes);
  EXPECT_EQ(save_body(stepped_loaded), stepped_bytes);
}

TEST(TransformationControllerBody, OlderFormsWithSteppedTracksOrWithoutVersion) {
  TransformationController head;
  // The first 28 bytes are the Controller part; what follows them is written by hand below.
  const std::string controller_part = save_body(static_cast<const Controller&>(head)).substr(0, 28);
  const auto write_tail = [](io::OStream& out) {
    out.write_value(Vector3<float>{1, 2, 3});
    out.write_value(Quaternion<float>{0, 0, 0, 1});
    out.write_value(Vector3<float>{1, 1, 1});
    out.write_value(translation(0, 0, 2).m);
  };

  // Alive while written: a record of the same address would refer back.
  const auto blended = track_of<LinearVector3Track>({{{0, 0, 0}, 0.5f}}, 0.5f, 2);
  const auto stepped = track_of<DiscreteVector3Track>({{{0, 0, 0}, 0}}, 0, 9);
  MemoryOut with_stepped;
  // Six records follow the version: position, rotation and scale as blended tracks, then the same
  // three as stepped ones. The stepped ones are not kept but have to be read past, or the fixed
  // values behind them would come out wrong.
  with_stepped.out.write_int32(0xFFFFFF01u);
  io::write_ref(with_stepped.out, blended);
  io::write_ref(with_stepped.out, RefPtr<LinearQuaternionTrack>());
  io::write_ref(with_stepped.out, RefPtr<LinearVector3Track>());
  io::write_ref(with_stepped.out, stepped);
  io::write_ref(with_stepped.out, RefPtr<DiscreteQuaternionTrack>());
  io::write_ref(with_stepped.out, stepped);
  write_tail(with_stepped.out);

  TransformationController loaded;
  load_body(loaded, controller_part + with_stepped.bytes());
  ASSERT_TRUE(loaded.position_keys());
  EXPECT_FALSE(loaded.scale_keys());
  EXPECT_EQ(loaded.position(), (Vector3<float>{1, 2, 3}));
  EXPECT_EQ(loaded.matrix(), translation(0, 0, 2));
  EXPECT_EQ(loaded.begin(), 0.5f);  // only the blended track counts
  EXPECT_EQ(loaded.end(), 2);

  // Without a version word the tracks follow the Controller body; here
  // they are null records in their four-byte form.
  MemoryOut without_version;
  for (int word = 0; word < 6; ++word) without_version.out.write_int32(std::uint32_t{0});
  write_tail(without_version.out);
  TransformationController old;
  load_body(old, controller_part + without_version.bytes());
  EXPECT_FALSE(old.position_keys());
  EXPECT_EQ(old.position(), (Vector3<float>{1, 2, 3}));
  EXPECT_EQ(old.begin(), 100000);
}

TEST(TransformationController, CopiesShareTheTracks) {
  TransformationController controller;
  controller.set_position_keys(track_of<LinearVector3Track>({{{0, 0, 0}, 0}}, 0, 0));
  controller.set_matrix(translation(1, 0, 0));
  const TransformationController copy(controller);
  // The copy takes the track pointer and not the keys, so a key changed through one controller
  // shows in the other.
  EXPECT_EQ(copy.position_keys(), controller.position_keys());
  EXPECT_EQ(copy.inverse_matrix(), controller.inverse_matrix());
  EXPECT_EQ(copy.target(), nullptr);
}

}  // namespace
}  // namespace nurax::g
