/*
 * Pins down the values and rules of the animation's building blocks: reported memory sizes, colour
 * conversion, texture name matching, image selection, camera matrices and the camera's stored
 * form. The objects are built in memory and never drawn. For the camera, the settings come first,
 * then update, and after that the matrices are read and applied to known points. Broken input such
 * as a zero direction or a NaN colour is included, because it must still give defined results.
 */
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/animation.h"
#include "a3d/objects/camera.h"
#include "a3d/objects/camera_matrices.h"
#include "a3d/objects/map.h"
#include "a3d/objects/material.h"
#include "a3d/objects/object.h"
#include "a3d_test_support.h"

namespace nurax::lark::a3d {
namespace {

// The point is taken by value, so multiplying in place leaves the caller's vector alone.
math::Vector4 times(math::Vector4 p, const math::Matrix4& m) {
  p *= m;
  return p;
}

// One NaN or infinity in any element is enough to fail the matrix.
bool finite(const math::Matrix4& m) {
  for (const auto& row : m.m) {
    for (float value : row) {
      if (!std::isfinite(value)) return false;
    }
  }
  return true;
}

TEST(AnimationObjects, MemorySizesOfDefaultsAndNames) {
  Object object;
  EXPECT_EQ(object.memory_size(), 1946);
  Animation animation;
  EXPECT_EQ(animation.memory_size(), 272);
  animation.objects().push_back(boost::make_shared<Object>());
  animation.objects().push_back(nullptr);
  // 272 for the animation and 1946 for the one real object make 2218; the null entry adds nothing.
  EXPECT_EQ(animation.memory_size(), 2218);

  object.set_name("door");
  object.set_transformation_name("hinge");
  object.material().map().set_texture_name("wood.png");
  object.material().second_map().set_video_name("a.ogv");
  // Each name adds its length in characters: 4 for "door", 5 for "hinge", 8 for "wood.png" and 5
  // for "a.ogv".
  EXPECT_EQ(object.memory_size(), 1946 + 4 + 5 + 8 + 5);
}

TEST(AnimationObjects, ColoursBecomeOpaqueBytes) {
  struct Case {
    RgbaF in;
    RgbaI out;
  };
  // Channels are scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.998 gives 254.49 and so
  // 254. The input alpha is ignored in favour of 255. Values too large for an int stop at its
  // limits, not at 0 or 255, and NaN becomes 0. The lowest int is written as a subtraction because
  // 2147483648 does not fit in an int literal.
  for (const Case& c : {Case{{1, 0.5f, 0, 0.2f}, {255, 128, 0, 255}}, Case{{0.998f, 0.001f, 0, 1}, {254, 0, 0, 255}},
                        Case{{1e30f, -1e30f, NAN, 0}, {2147483647, -2147483647 - 1, 0, 255}}}) {
    Material material;
    material.set_diffuse_color(c.in);
    EXPECT_EQ(material.diffuse_color(), c.out);
    Fog fog;
    fog.set_color(c.in);
    EXPECT_EQ(fog.color(), c.out);
  }
  Camera camera;
  camera.set_fov(1.0f);
  EXPECT_FLOAT_EQ(camera.fov(), 1.0f);
  // Setting the field of view also sets the secondary one, to 0.67 of it.
  EXPECT_FLOAT_EQ(camera.secondary_fov(), 0.67f);
}

TEST(AnimationObjects, MaterialDefaults) {
  Material material;
  EXPECT_EQ(material.diffuse_color(), (RgbaI{0, 0, 0, 255}));
  EXPECT_FALSE(material.map().alpha_map());
  EXPECT_TRUE(material.second_map().alpha_map());
  EXPECT_TRUE(material.map().wrap_u());
  EXPECT_TRUE(material.map().wrap_v());
}

TEST(AnimationObjects, TextureNamesMatchWithoutCaseAndExtension) {
  // The image is null on purpose: set_texture's result tells whether the name matched, not whether
  // there was an image.
  const auto image = boost::shared_ptr<Lark::Image>();
  struct Case {
    const char* stored;
    const char* asked;
    bool matches;
  };
  // A name matches the stored one in full or without its last extension, so "a.b.png" answers to
  // "a.b" but not to "a". An extension in the asked name is never dropped, which is why "wood.png"
  // does not match a stored "Wood".
  for (const Case& c :
       {Case{"Wood.png", "wood.png", true}, Case{"Wood.png", "WOOD.PNG", true}, Case{"Wood.png", "wood", true},
        Case{"Wood.png", "wood.jpg", false}, Case{"Wood", "wood", true}, Case{"Wood", "WOOD", true},
        Case{"Wood", "wood.png", false}, Case{"a.b.png", "a.b", true}, Case{"a.b.png", "a", false}}) {
    Map map;
    map.set_texture_name(c.stored);
    EXPECT_EQ(map.set_texture(c.asked, image), c.matches) << c.stored << " / " << c.asked;
  }
  Map framed;
  framed.set_texture_name("wood");
  // A map with texture frames refuses even an exact name.
  framed.texture_frames().emplace_back();
  EXPECT_FALSE(framed.set_texture("wood", image));
}

TEST(AnimationObjects, TextureIndexOutsideTheImagesKeepsTheImage) {
  Map map;
  // Distinct non-null pointers stand for images; they are never drawn.
  auto first = boost::shared_ptr<Lark::Image>(reinterpret_cast<Lark::Image*>(0x10), [](Lark::Image*) {});
  // The deleter does nothing, since these addresses were never allocated and must not be freed.
  auto second = boost::shared_ptr<Lark::Image>(reinterpret_cast<Lark::Image*>(0x20), [](Lark::Image*) {});
  map.images() = {first, second};
  map.set_texture_index(1);
  EXPECT_EQ(map.image(), second);
  // The index is stored as given although there are just two images, while the image stays the
  // last one validly chosen. The negative index below keeps the image too.
  map.set_texture_index(5);
  EXPECT_EQ(map.texture_index(), 5);
  EXPECT_EQ(map.image(), second);
  map.set_texture_index(-1);
  EXPECT_EQ(map.image(), second);
  map.set_texture_index(0);
  EXPECT_EQ(map.image(), first);
}

TEST(AnimationCamera, LooksAlongMinusYWithZUp) {
  Camera camera;
  camera.set_viewport({0, 0, 800, 600});
  camera.set_clip(1, 100);
  camera.set_fov(std::numbers::pi_v<float> / 2);
  camera.update(0);
  // A point 5 along −y ends up at z 5, so depth grows in front of the camera. The point 2 higher
  // in z, below, gains 2 in view y.
  const math::Vector4 in_front = times(math::Vector4(0, -5, 0), camera.view());
  EXPECT_NEAR(in_front.x, 0, 1e-6);
  EXPECT_NEAR(in_front.y, 0, 1e-6);
  EXPECT_NEAR(in_front.z, 5, 1e-6);
  const math::Vector4 above = times(math::Vector4(0, -5, 2), camera.view());
  EXPECT_NEAR(above.y, 2, 1e-6);
}

TEST(AnimationCamera, OrthographicProjection) {
  Camera camera;
  camera.set_viewport({0, 0, 800, 600});
  camera.set_clip(0, 100);
  camera.set_orthographic(true);
  camera.update(0);
  // Half the viewport, 400 by 300, lands on 1 in x and y, and depth 50 in the range 0 to 100
  // becomes 0.5.
  const math::Vector4 p = times(math::Vector4(400, 300, 50), camera.projection());
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.y, 1);
  EXPECT_FLOAT_EQ(p.z, 0.5f);
}

TEST(AnimationCamera, UpAlongTheViewOrZeroStillGivesAView) {
  const math::Vector3<float> eye(1, 2, 3);
  const math::Vector3<float> direction(0, 0, 1);
  // An up of unit length along the view goes through the perpendicular.
  const math::Matrix4 unit = math::look_along(eye, direction, {0, 0, 1});
  // Longer ups along the view, and no up at all, leave no side direction.
  for (const math::Vector3<float> up :
       {math::Vector3<float>(0, 0, 2), math::Vector3<float>(0, 0, -3), math::Vector3<float>(0, 0, 0)}) {
    const math::Matrix4 view = math::look_along(eye, direction, up);
    EXPECT_TRUE(finite(view));
    // The view direction still maps to +z.
    EXPECT_FLOAT_EQ(view.m[2][2], 1);
  }
  EXPECT_TRUE(finite(unit));
  // A zero direction cannot be normalized, so it too must be handled without letting NaN into the
  // matrix.
  EXPECT_TRUE(finite(math::look_along(eye, {0, 0, 0}, {0, 1, 0})));

  // An ordinary up is used as it is.
  const math::Matrix4 plain = math::look_along({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  EXPECT_TRUE(a3d_test::matrices_near(plain, math::Matrix4::identity(), 1e-6f));
}

TEST(AnimationCamera, StreamBodyKeepsItsFields) {
  Camera camera;
  camera.set_viewport({1, 2, 3, 4});
  camera.set_fov(0.5f);
  camera.set_clip(0.25f, 50);
  camera.set_orthographic(true);
  const std::string body = a3d_test::save_body(camera);
  Camera loaded;
  a3d_test::load_body(loaded, body);
  EXPECT_EQ(loaded.viewport().right, 3);
  // The secondary field of view follows from the loaded 0.5 and comes to 0.335.
  EXPECT_FLOAT_EQ(loaded.secondary_fov(), 0.5f * 0.67f);
  EXPECT_EQ(loaded.far(), 50);
  EXPECT_TRUE(loaded.orthographic());

  // Version 0 ends before the flag.
  std::string old = body;
  // The body starts with its version number, so clearing the first byte turns it into version 0.
  // The flag is the last byte and is cut off to match.
  old[0] = 0;
  old.pop_back();
  Camera older;
  a3d_test::load_body(older, old);
  // The flag was saved as true, so false shows that loading the older form leaves the default in
  // place.
  EXPECT_FALSE(older.orthographic());
}

}  // namespace
}  // namespace nurax::lark::a3d
