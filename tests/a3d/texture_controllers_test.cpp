/*
 * Checks the controllers that choose texture frames, move texture coordinates and set an object's
 * visibility over time. A track or frame sequence turns a time into a value, its controller fits
 * the time into a range, and the map or object it was added to takes the result on update. The
 * range comes from the times stored in the tracks and is refreshed by a separate call after they
 * change.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/controllers/texture_animation.h"
#include "a3d/controllers/texture_animation_controller.h"
#include "a3d/controllers/texture_transformation_controller.h"
#include "a3d/controllers/visibility_controller.h"
#include "a3d/objects/map.h"
#include "a3d/objects/object.h"
#include "a3d_test_support.h"

namespace nurax::lark::a3d {
namespace {

// The texture coordinates (u, v, 1, 1) × m.
std::pair<float, float> mapped(const math::Matrix4& m, float u, float v) {
  math::Vector4 p(u, v, 1, 1);
  p *= m;
  return {p.x, p.y};
}

TEST(TextureSequence, FramesCountFromTheStartBothWays) {
  TextureSequence sequence;
  sequence.set_frames(10, 0.1f, 1.0f);
  struct Case {
    float time;
    int frame;
  };
  // The distance from the start counts on either side: 1.25 and 0.75 are both 0.25 away and give
  // frame 2. Times far beyond the ten frames give the last one, 9, and not a number gives 0.
  for (const Case& c : {Case{1.25f, 2}, Case{5.0f, 9}, Case{0.75f, 2}, Case{1.0f, 0}, Case{-1e30f, 9}, Case{NAN, 0}}) {
    EXPECT_EQ(sequence.frame_index(c.time), c.frame) << c.time;
  }
  EXPECT_FLOAT_EQ(sequence.begin_time(), 1.0f);
  EXPECT_FLOAT_EQ(sequence.end_time(), 2.0f);
  sequence.set_frames(1, 0.1f, 1.0f);
  EXPECT_EQ(sequence.frame_index(7), 0);
}

TEST(TextureSwitcher, KeysAreClampedIntoTheFrames) {
  TextureSwitcher switcher;
  EXPECT_EQ(switcher.frame_index(0.5f), 0);
  switcher.add_key(0, 3);
  switcher.add_key(1, 0);
  switcher.add_key(2, -4);
  // The count is set after the keys and still limits them: with two frames, 3 reads as 1 and −4 as
  // 0. A time before the first key takes the first key's frame.
  switcher.set_frame_count(2);
  EXPECT_EQ(switcher.frame_index(0.5f), 1);
  EXPECT_EQ(switcher.frame_index(-1), 1);
  EXPECT_EQ(switcher.frame_index(1), 0);
  EXPECT_EQ(switcher.frame_index(2.5f), 0);
  EXPECT_EQ(switcher.keys().first_time(), 0);
  EXPECT_EQ(switcher.keys().last_time(), 2);
  // Without frames there is nothing to clamp into.
  switcher.set_frame_count(0);
  EXPECT_EQ(switcher.frame_index(0.5f), 0);

  switcher.clear_keys();
  EXPECT_TRUE(switcher.keys().keys().empty());
  EXPECT_EQ(switcher.frame_count(), 0);
  EXPECT_EQ(switcher.keys().last_time(), 0);
}

TEST(TextureSwitcher, StreamBodyRoundTrips) {
  TextureSwitcher switcher;
  switcher.texture_names() = {"a", "bc"};
  switcher.add_key(0.5f, 1);
  switcher.set_frame_count(3);
  switcher.set_begin_time(0.25f);
  switcher.set_end_time(4);
  TextureSwitcher loaded;
  a3d_test::load_body(loaded, a3d_test::save_body(switcher));
  EXPECT_EQ(loaded.texture_names(), switcher.texture_names());
  EXPECT_EQ(loaded.frame_count(), 3);
  EXPECT_EQ(loaded.begin_time(), 0.25f);
  EXPECT_EQ(loaded.end_time(), 4);
  EXPECT_EQ(loaded.frame_index(1), 1);
}

TEST(TextureAnimationController, ShowsTheFrameOnItsMapAndTakesTheAnimationsRange) {
  auto sequence = boost::make_shared<TextureSequence>();
  sequence->set_frames(3, 1, 0);
  auto controller = boost::make_shared<TextureAnimationController>();
  controller->set_animation(sequence);
  // Three frames of 1 second from time 0 give the range 0 to 3, so 7.5 below is two whole ranges
  // past 1.5 and shows the same frame.
  controller->update_range();
  EXPECT_EQ(controller->begin(), 0);
  EXPECT_EQ(controller->end(), 3);
  Map map;
  map.add_controller(controller);
  map.update(1.5f);
  EXPECT_EQ(map.texture_index(), 1);
  map.update(7.5f);  // repeats within the range
  EXPECT_EQ(map.texture_index(), 1);
}

TEST(TextureTransformation, TurnsAndScalesAboutTheCentre) {
  TextureTransformationController controller;
  // For the quarter turn, (1, 0.5) lies (0.5, 0) from the centre, which turns to (0, −0.5), so the
  // point lands at (0.5, 0).
  controller.set_values(0, 0, 1, 1, std::numbers::pi_v<float> / 2);
  const math::Matrix4 turned = controller.compute(0);
  auto [u, v] = mapped(turned, 1, 0.5f);
  EXPECT_NEAR(u, 0.5f, 1e-6);
  EXPECT_NEAR(v, 0.0f, 1e-6);
  std::tie(u, v) = mapped(turned, 0.5f, 0.5f);
  EXPECT_NEAR(u, 0.5f, 1e-6);
  EXPECT_NEAR(v, 0.5f, 1e-6);

  controller.set_values(0, 0, 2, 1, 0);
  // 0.75 lies 0.25 from the centre, which doubles to 0.5 and gives 1.0.
  EXPECT_FLOAT_EQ(mapped(controller.compute(0), 0.75f, 0).first, 1.0f);
  EXPECT_FLOAT_EQ(mapped(controller.compute(0), 0.25f, 0).first, 0.0f);

  // A keyed channel wins over its fixed value; the result reaches the map.
  controller.offset_u_keys().insert({0.25f, 0});
  auto shared = boost::make_shared<TextureTransformationController>();
  shared->offset_u_keys().insert({0.25f, 0});
  Map map;
  map.add_controller(shared);
  map.update(0);
  // The offset is taken away from the coordinate: 0.5 − 0.25 = 0.25.
  EXPECT_FLOAT_EQ(mapped(map.texture_matrix(), 0.5f, 0.5f).first, 0.25f);
}

TEST(TextureTransformation, RangeFollowsTheTracks) {
  TextureTransformationController blended;
  blended.update_range();
  // The search for the span starts at 100000 for the begin and 0 for the end; without keys both
  // stay as they are, an empty range.
  EXPECT_EQ(blended.begin(), 100000);
  EXPECT_EQ(blended.end(), 0);
  blended.offset_u_keys().insert({0, 0.5f});
  blended.offset_u_keys().set_first_time(0.5f);
  // No key lies at 2: the range follows the track's stored times and not its keys.
  blended.offset_u_keys().set_last_time(2);
  blended.update_range();
  EXPECT_EQ(blended.begin(), 0.5f);
  EXPECT_EQ(blended.end(), 2);

  // Stepped tracks count without keys, with their initial stored times.
  DiscreteTextureTransformationController stepped;
  stepped.update_range();
  EXPECT_EQ(stepped.begin(), 100000);
  // For float, min() is the smallest positive normal value, just above the 0 the search starts
  // from.
  EXPECT_EQ(stepped.end(), std::numeric_limits<float>::min());

  TextureTransformationController loaded;
  a3d_test::load_body(loaded, a3d_test::save_body(blended));
  EXPECT_EQ(loaded.begin(), 0.5f);
  EXPECT_EQ(loaded.end(), 2);
}

TEST(VisibilityControllers, BlendOrStepTheObjectsVisibility) {
  auto blended_track = boost::make_shared<VisibilityTrack>();
  // Track keys give the value first and the time second: 1 at time 0, then 0 at time 1. Halfway,
  // the blended track gives 0.5, while the stepped one holds 1 until the next key.
  blended_track->insert({1.0f, 0});
  blended_track->insert({0.0f, 1});
  auto stepped_track = boost::make_shared<DiscreteVisibilityTrack>();
  stepped_track->insert({1.0f, 0});
  stepped_track->insert({0.0f, 1});

  auto blended = boost::make_shared<VisibilityController>();
  blended->set_track(blended_track);
  auto stepped = boost::make_shared<DiscreteVisibilityController>();
  stepped->set_track(stepped_track);
  Object a;
  a.add_controller(blended);
  a.update(0.5f);
  EXPECT_FLOAT_EQ(a.visibility(), 0.5f);
  Object b;
  b.add_controller(stepped);
  b.update(0.5f);
  EXPECT_FLOAT_EQ(b.visibility(), 1.0f);

  // Stored times outside 100000 and 0 do not widen the range.
  blended_track->set_first_time(0.25f);
  blended_track->set_last_time(-1);
  blended->update_range();
  EXPECT_EQ(blended->begin(), 0.25f);
  EXPECT_EQ(blended->end(), 0);
}

}  // namespace
}  // namespace nurax::lark::a3d
