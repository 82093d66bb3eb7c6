/*
 * Drives Animation with small scenes built in memory and checks play time, camera choice, what
 * set_time updates, name lookups and texture replacement. Probe controllers supply a chosen time
 * range and count how often they are applied, so a test sees both which parts extend the play time
 * and which were moved or skipped. No image is loaded or drawn.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/animation.h"
#include "a3d/controllers/controller.h"
#include "a3d/controllers/visibility_controller.h"

namespace nurax::lark::a3d {
namespace {

// Counts its applications; its range is set by the test.
class ProbeController : public g::Controller {
 public:
  ProbeController(float begin, float end) {
    set_begin(begin);
    set_end(end);
  }
  void apply(float) override { ++applied; }
  int applied = 0;
};

boost::shared_ptr<ProbeController> probe(float begin = 0, float end = 0) {
  return boost::make_shared<ProbeController>(begin, end);
}

// A non-null image stands in for a loaded texture; it is never drawn here.
Map::ImagePtr stand_in_image() {
  // The address of a static int serves as the image pointer, so results of separate calls compare
  // equal; the empty deleter keeps a shared pointer from deleting it.
  static int image_stand_in = 0;
  return Map::ImagePtr(reinterpret_cast<Lark::Image*>(&image_stand_in), [](Lark::Image*) {});
}

boost::shared_ptr<Object> textured_object() {
  auto object = boost::make_shared<Object>();
  // An empty range keeps the transformation out of play_time, so only what a test adds counts.
  object->transformation().set_begin(0);
  object->transformation().set_end(0);
  object->material().map().set_image(stand_in_image());
  return object;
}

TEST(Animation, PlayTimeIsTheLatestEnd) {
  Animation animation;
  EXPECT_EQ(animation.play_time(), 0);
  auto object = textured_object();
  animation.objects().push_back(object);
  object->material().add_controller(probe(1, 1));
  EXPECT_EQ(animation.play_time(), 0);  // begin = end does not count

  object->material().map().add_controller(probe(1.0f, 2.0f));
  animation.fog().add_controller(probe(0.5f, 3.5f));
  // The map ends at 2 and the fog at 3.5; the later end wins.
  EXPECT_EQ(animation.play_time(), 3.5f);

  animation.transformations().try_emplace("hand").first->second.set_end(4.0f);
  // A null controller in the list must be passed over.
  object->morph().add_controller(nullptr);
  EXPECT_EQ(animation.play_time(), 4.0f);
}

TEST(Animation, CameraSwitchPicksByTimeAndOnlyTheLastCounts) {
  Animation animation;
  auto a = boost::make_shared<Camera>();
  auto b = boost::make_shared<Camera>();
  for (Camera* camera : {a.get(), b.get()}) {
    camera->transformation().set_begin(0);
    camera->transformation().set_end(0);
  }
  a->add_controller(probe(0, 10));
  b->add_controller(probe(0, 6));
  animation.cameras()["A"] = a;
  animation.cameras()["B"] = b;
  auto camera_switch = boost::make_shared<Animation::CameraSwitch>();
  camera_switch->insert({"A", 0});
  camera_switch->insert({"B", 2});
  camera_switch->insert({"missing", 4});
  camera_switch->set_first_time(0);
  camera_switch->set_last_time(4);
  animation.set_camera_switch(camera_switch);
  // The last key names no camera: only the switch itself counts.
  EXPECT_EQ(animation.play_time(), 4);

  // A key holds from its own time on: 1 still shows A, 2 already shows B, and 5 falls to the
  // unknown name, which gives no camera.
  animation.set_time(1);
  EXPECT_EQ(animation.current_camera(), a.get());
  animation.set_time(2);
  EXPECT_EQ(animation.current_camera(), b.get());
  animation.set_time(5);
  EXPECT_EQ(animation.current_camera(), nullptr);

  // Now B is last: its end 6 is later than the switch's 5, while A's 10 still does not count.
  camera_switch->insert({"B", 5});
  camera_switch->set_last_time(5);
  EXPECT_EQ(animation.play_time(), 6);
}

TEST(Animation, SetTimeSkipsWhatCannotBeSeen) {
  Animation animation;
  auto visible = textured_object();
  auto hidden = textured_object();
  auto untextured = textured_object();
  untextured->material().map().set_image(nullptr);
  animation.objects() = {visible, hidden, untextured};
  auto visibility_track = boost::make_shared<VisibilityTrack>();
  // A single key with value 0 at time 0 hides the object.
  visibility_track->insert({0, 0});
  auto hide = boost::make_shared<VisibilityController>();
  hide->set_track(visibility_track);
  hidden->add_controller(hide);

  std::vector<boost::shared_ptr<ProbeController>> material_probes;
  std::vector<boost::shared_ptr<ProbeController>> morph_probes;
  for (const auto& object : animation.objects()) {
    material_probes.push_back(probe());
    morph_probes.push_back(probe());
    object->material().add_controller(material_probes.back());
    object->morph().add_controller(morph_probes.back());
  }
  animation.set_time(1);
  animation.set_time(1);  // the same time again: nothing moves
  EXPECT_EQ(material_probes[0]->applied, 1);
  EXPECT_EQ(morph_probes[0]->applied, 1);
  EXPECT_EQ(material_probes[1]->applied, 0);
  EXPECT_EQ(morph_probes[1]->applied, 0);
  // Without an image the material still moves but the morph does not; the hidden object moves
  // neither.
  EXPECT_EQ(material_probes[2]->applied, 1);
  EXPECT_EQ(morph_probes[2]->applied, 0);

  animation.reset_render_chunks();
  animation.set_time(1);
  EXPECT_EQ(material_probes[0]->applied, 2);
}

TEST(Animation, FindsObjectsAndReplacesTexturesInEveryMaterial) {
  Animation animation;
  for (const char* name : {"door", "Door", "door"}) {
    auto object = boost::make_shared<Object>();
    object->set_name(name);
    object->material().map().set_texture_name("wood.png");
    animation.objects().push_back(object);
  }
  // The null entry shows that find_objects appends to the vector and does not clear it; the match
  // is case-sensitive, so Door is left out.
  std::vector<Animation::ObjectPtr> found{nullptr};
  animation.find_objects("door", found);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[1], animation.objects()[0]);
  EXPECT_EQ(found[2], animation.objects()[2]);

  // The texture name matches without regard to case or extension: WOOD finds wood.png in all three
  // materials.
  EXPECT_TRUE(animation.set_texture("WOOD", stand_in_image()));
  for (const auto& object : animation.objects()) EXPECT_EQ(object->material().map().image(), stand_in_image());
  EXPECT_FALSE(animation.set_texture("stone", nullptr));
}

TEST(Animation, NamedTransformationWithoutCameraTurnsYDown) {
  Animation animation;
  // An unknown name gives the identity, without the y flip.
  EXPECT_EQ(animation.named_transformation("none", 0), math::Matrix4::identity());
  auto& hand = animation.transformations().try_emplace("hand").first->second;
  hand.set_position({3, 4, 0});
  const math::Matrix4 m = animation.named_transformation("hand", 0);
  // The origin lands on the position with y negated: (3, 4) becomes (3, -4).
  math::Vector4 origin(0, 0, 0);
  origin *= m;
  EXPECT_FLOAT_EQ(origin.x, 3);
  EXPECT_FLOAT_EQ(origin.y, -4);
}

}  // namespace
}  // namespace nurax::lark::a3d
