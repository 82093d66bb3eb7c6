/*
 * Runs linear controllers through an update of the object that holds them and checks the property
 * they set. It covers values taken from a track in two wrap modes, the fixed value used without a
 * track, and controllers that must leave their target unchanged. The first two cases save and
 * reload the controller beforehand, so the stored form is tested along with the effect.
 */
#include <limits>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/controllers/method_linear_controllers.h"
#include "a3d/objects/material.h"
#include "a3d_test_support.h"

namespace nurax::lark::a3d {
namespace {

using FloatTrack = g::LinearInterpolator<g::LinearKey<float>>;

// An alpha controller with keys (0 s, 1) and (1 s, 0), stored and loaded
// again in the given wrap mode.
boost::shared_ptr<MaterialAlphaController> loaded_alpha_controller(std::int32_t wrap_mode) {
  MaterialAlphaController stored;
  auto track = RefPtr<FloatTrack>(new FloatTrack);
  track->insert({1.0f, 0});
  track->insert({0.0f, 1});
  // Inserting keys does not set these times. After loading they turn up as the controller's begin
  // and end, which the wrap modes work with.
  track->set_first_time(0);
  track->set_last_time(1);
  stored.set_track(track);
  stored.set_wrap_mode(wrap_mode);
  auto loaded = boost::make_shared<MaterialAlphaController>();
  a3d_test::load_body(*loaded, a3d_test::save_body(stored));
  return loaded;
}

TEST(LinearControllers, AlphaTrackRepeatsOrClamps) {
  Material material;
  material.add_controller(loaded_alpha_controller(g::Controller::wrap_repeat));
  const auto& controller = *material.controllers().front();
  EXPECT_EQ(controller.begin(), 0);
  EXPECT_EQ(controller.end(), 1);
  struct Case {
    float clock;
    float alpha;
  };
  // Clock 1.25 repeats to 0.25, and a quarter of the way from 1 to 0 is 0.75 in both cases.
  for (const Case& c : {Case{0.25f, 0.75f}, Case{1.25f, 0.75f}}) {
    material.update(c.clock);
    EXPECT_FLOAT_EQ(material.alpha(), c.alpha) << c.clock;
  }

  Material clamped;
  clamped.add_controller(loaded_alpha_controller(g::Controller::wrap_clamp));
  // At clock 1 the modes part: repeating would fold it to 0 and give alpha 1, while clamping stays
  // on the last key and gives 0.
  for (float clock : {1.0f, 3.0f}) {
    clamped.update(clock);
    EXPECT_FLOAT_EQ(clamped.alpha(), 0.0f);
  }
}

TEST(LinearControllers, WithoutTrackTheStoredValueIsSet) {
  MaterialColorController stored;
  stored.set_fixed_value({1, 0.5f, 0, 1});
  auto loaded = boost::make_shared<MaterialColorController>();
  a3d_test::load_body(*loaded, a3d_test::save_body(stored));
  // Without a track the loaded range is reversed, from max() to 0. The fixed value does not depend
  // on the time, so the update still sets it.
  EXPECT_EQ(loaded->begin(), std::numeric_limits<float>::max());
  EXPECT_EQ(loaded->end(), 0);
  Material material;
  material.add_controller(loaded);
  material.update(5);
  // The component 0.5 becomes 127.5 on the 0 to 255 scale and is expected as 128, so the
  // conversion rounds and does not cut off.
  EXPECT_EQ(material.diffuse_color(), (RgbaI{255, 128, 0, 255}));
}

TEST(LinearControllers, SetOnlyTargetsOfTheirClassWhileActive) {
  auto fov = boost::make_shared<CameraFovController>();
  fov->set_fixed_value(2);
  Material material;
  material.add_controller(fov);
  material.update(0);  // a material has no field of view: nothing happens
  EXPECT_FLOAT_EQ(material.alpha(), 1.0f);

  auto alpha = boost::make_shared<MaterialAlphaController>();
  alpha->set_fixed_value(0.25f);
  alpha->set_active(false);
  material.add_controller(alpha);
  material.update(0);
  EXPECT_FLOAT_EQ(material.alpha(), 1.0f);
  // The material holds the same object as this pointer, so switching it on takes effect at the
  // next update without adding it again.
  alpha->set_active(true);
  material.update(0);
  EXPECT_FLOAT_EQ(material.alpha(), 0.25f);

  MeshMorph morph;
  auto morph_time = boost::make_shared<MorphTimeController>();
  morph_time->set_fixed_value(0.5f);
  morph.add_controller(morph_time);
  morph.update(0);
  EXPECT_FLOAT_EQ(morph.morph_time(), 0.5f);
}

}  // namespace
}  // namespace nurax::lark::a3d
