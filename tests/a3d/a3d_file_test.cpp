/*
 * Checks how read_animation turns stored bytes into an Animation across several versions of the
 * file and its parts. The helpers build each form as a byte string and nest it: map into material,
 * then material, geometry and morph into object, and objects into file. Bytes copies the raw
 * memory of its argument, so the C++ type of a value fixes its width in the stream, and a wrong
 * width or order shifts whatever follows.
 */
#include "a3d/a3d_file.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/a3d_test_support.h"
#include "a3d/controllers/texture_animation.h"
#include "a3d/controllers/texture_animation_controller.h"
#include "a3d/controllers/texture_transformation_controller.h"
#include "a3d/controllers/visibility_controller.h"
#include "a3d/io_factories.h"
#include "foundation/stream/shared_io.h"

namespace nurax::lark::a3d {
namespace {

using a3d_test::Bytes;

// A string is stored as a 32-bit byte count and then its characters, without a terminator; the
// cast matters, since a size_t would be written in its own width.
std::string text(const std::string& s) { return (Bytes() << static_cast<std::uint32_t>(s.size()) << s).str(); }
const std::string no_controllers = (Bytes() << std::uint32_t{0}).str();

// Geometry version 2 with the given indices and a vertex per corner.
std::string geometry(const std::vector<std::uint16_t>& indices, int vertex_count) {
  Bytes b;
  b << std::int32_t{2} << static_cast<std::uint32_t>(indices.size());
  for (const std::uint16_t i : indices) b << i;
  b << static_cast<std::uint32_t>(vertex_count);
  for (int v = 0; v < vertex_count; ++v) {
    // Corners fill two columns 10 apart and rows 20 apart: v = 3 gives x = 3 % 2 * 10 = 10 and, by
    // integer division, y = 3 / 2 * 20 = 20. Four corners thus span a 10 by 20 box, which the
    // sprite test expects as its frame size.
    b << std::int32_t{0} << static_cast<float>(v % 2) * 10 << static_cast<float>(v / 2) * 20 << 0.0f << 0.0f << 0.0f
      << std::uint32_t{0xFFFFFFFF};
  }
  return (b << 0.0f << 0.0f << 0.0f).str();
}

std::string no_morph() { return (Bytes() << std::int32_t{0}).str(); }

// Morph version 3 with one empty frame and the given indices.
std::string morph_with_indices(const std::vector<std::uint16_t>& indices) {
  Bytes b;
  b << std::int32_t{3} << std::uint32_t{1} << std::uint32_t{0};
  b << a3d_test::save_body(MeshMorph::FrameTrack());
  b << static_cast<std::uint32_t>(indices.size());
  for (const std::uint16_t i : indices) b << i;
  return (b << std::uint32_t{0} << no_controllers).str();
}

std::string map_form(const std::string& texture) {
  // After the texture name come the count of frames, here zero, and two flag bytes, of which the
  // first is read back as wrap_u.
  return (Bytes() << std::int32_t{2} << text(texture) << std::uint32_t{0} << std::uint8_t{1} << std::uint8_t{1}
                  << no_controllers)
      .str();
}

std::string material_v6(const std::string& texture) {
  // The colour is three int32 parts without alpha; a test below stores 1, 2, 3 and reads {1, 2, 3,
  // 255}. Two maps end the form, and only the first gets the texture name.
  return (Bytes() << std::int32_t{6} << 1.0f << std::int32_t{0} << no_controllers << std::int32_t{0}
                  << std::int32_t{255} << std::int32_t{255} << std::int32_t{255} << std::uint8_t{1} << map_form(texture)
                  << map_form(""))
      .str();
}

std::string transformation() { return a3d_test::save_body(g::TransformationController()); }

std::string null_visibility() {
  // Written through io::write_shared, so the bytes of a null reference follow the library's own
  // form and are not repeated here by hand.
  a3d_test::MemoryOut memory;
  io::write_shared(memory.out, boost::shared_ptr<VisibilityController>());
  return memory.bytes();
}

// An object of version 4 (no render mode stored).
std::string object_v4(const std::string& geometry_form, const std::string& morph_form) {
  // After the discrete track comes the sprite flag, zero here, then the visibility reference, the
  // depth bias, an empty transformation name and the object's name.
  return (Bytes() << std::int32_t{4} << geometry_form << morph_form << material_v6("t.png") << transformation()
                  << a3d_test::save_body(g::DiscreteTransformationController()) << std::uint8_t{0} << null_visibility()
                  << std::int32_t{0} << text("") << text("obj"))
      .str();
}

// Version 4 file of the objects, no transformations, cameras or switch.
std::string file_v4(const std::vector<std::string>& objects) {
  Bytes b;
  b << std::int32_t{4} << static_cast<std::uint32_t>(objects.size());
  for (const std::string& o : objects) b << o;
  // write_shared needs a stream, so the end of the file is built in one and appended: two zero
  // counts, a null camera switch and the flag that use_render_ut returns.
  a3d_test::MemoryOut tail;
  tail.out.write_int32(std::int32_t{0}).write_int32(std::int32_t{0});
  io::write_shared(tail.out, boost::shared_ptr<Animation::CameraSwitch>());
  tail.out.write_value(std::uint8_t{1});
  return b.str() + tail.bytes();
}

void read_bytes(const std::string& bytes, Animation& animation) {
  a3d_test::MemoryIn memory(bytes);
  read_animation(memory.in, animation);
}

TEST(A3dFile, Version4ObjectsDeriveTheirRenderMode) {
  const std::vector<std::uint16_t> tri{0, 1, 2};
  Animation animation;
  // The three objects differ in where indices are: nowhere, in the geometry, or in the morph. From
  // that the reader has to choose nothing, static mesh or morph mesh.
  read_bytes(file_v4({object_v4(geometry({}, 3), no_morph()), object_v4(geometry(tri, 3), no_morph()),
                      object_v4(geometry({}, 3), morph_with_indices(tri))}),
             animation);
  ASSERT_EQ(animation.objects().size(), 3u);
  EXPECT_EQ(animation.objects()[0]->render_mode(), Object::render_nothing);
  EXPECT_EQ(animation.objects()[1]->render_mode(), Object::render_static_mesh);
  EXPECT_EQ(animation.objects()[2]->render_mode(), Object::render_morph_mesh);
  EXPECT_EQ(animation.objects()[0]->name(), "obj");
  EXPECT_TRUE(animation.use_render_ut());
  EXPECT_EQ(animation.stored_values()[0], -1);
  EXPECT_FALSE(animation.fog().enabled());
}

TEST(A3dFile, Version0GivesDefaults) {
  // Object version 0: geometry version 0 (old index list, centre computed).
  Bytes geometry_v0;
  // A list of one 32-bit index, then two vertices. Only the low 16 bits of 0x00010002 survive,
  // which gives index 2.
  geometry_v0 << std::int32_t{0} << std::uint32_t{1} << std::uint32_t{0x00010002} << std::uint32_t{2};
  // Each vertex has the same value on its three axes, so the computed centre is (2 + 6) / 2 = 4.
  for (const float x : {2.0f, 6.0f}) {
    geometry_v0 << std::int32_t{0} << x << x << x << 0.0f << 0.0f << std::uint32_t{0};
  }
  Bytes file;
  file << std::int32_t{0} << std::uint32_t{1} << std::int32_t{0} << geometry_v0.str() << no_morph()
       << material_v6("a.png") << transformation();
  Animation animation;
  // Set to true first, so the false expected below can come only from the reader and not from a
  // fresh object.
  animation.set_use_render_ut(true);
  read_bytes(file.str(), animation);
  ASSERT_EQ(animation.objects().size(), 1u);
  const Object& object = *animation.objects()[0];
  EXPECT_EQ(object.mesh().indices(), std::vector<std::uint16_t>{2});
  EXPECT_FLOAT_EQ(object.mesh().centre().x, 4.0f);
  EXPECT_FLOAT_EQ(object.visibility(), 1.0f);
  EXPECT_TRUE(animation.transformations().empty());
  EXPECT_TRUE(animation.cameras().empty());
  EXPECT_FALSE(animation.camera_switch());
  EXPECT_FALSE(animation.use_render_ut());
  EXPECT_EQ(animation.stored_values()[1], -1);
}

TEST(A3dFile, Version2CameraBecomesCamera1WithAKeyAtZero) {
  for (const std::uint8_t has_camera : {std::uint8_t{0}, std::uint8_t{1}}) {
    Bytes file;
    file << std::int32_t{2} << std::uint32_t{0} << std::int32_t{0} << has_camera;
    if (has_camera) file << a3d_test::save_body(Camera());
    Animation animation;
    read_bytes(file.str(), animation);
    EXPECT_EQ(animation.cameras().size(), has_camera);
    if (!has_camera) {
      EXPECT_FALSE(animation.camera_switch());
      continue;
    }
    ASSERT_TRUE(animation.cameras().count("camera_1"));
    ASSERT_TRUE(animation.camera_switch());
    ASSERT_EQ(animation.camera_switch()->keys().size(), 1u);
    EXPECT_EQ(animation.camera_switch()->keys()[0].value, "camera_1");
    EXPECT_EQ(animation.camera_switch()->keys()[0].time, 0.0f);
    EXPECT_EQ(animation.camera_switch()->last_time(), 0.0f);
  }
}

// Material form of an older version, then the rest of a version 0 object.
std::string file_with_material(const std::string& material) {
  // The transformation follows the material directly, so a material read too short or too long
  // spoils what comes after it.
  return (Bytes() << std::int32_t{0} << std::uint32_t{1} << std::int32_t{0} << geometry({}, 0) << no_morph() << material
                  << transformation())
      .str();
}

TEST(A3dFile, OldMaterialsDropUnknownDrawModes) {
  // Both versions store the draw mode 7: version 2 reads it as 0, version 3 keeps it.
  for (const auto& [version, expected] : {std::pair{2, 0}, std::pair{3, 7}}) {
    Bytes material;
    material << std::int32_t{version} << text("wood.png") << 0.5f << std::int32_t{7} << std::uint32_t{0}
             << no_controllers;
    Animation animation;
    read_bytes(file_with_material(material.str()), animation);
    ASSERT_EQ(animation.objects().size(), 1u);
    const Material& m = animation.objects()[0]->material();
    EXPECT_EQ(m.draw_mode(), expected) << version;
    EXPECT_EQ(m.map().texture_name(), "wood.png");
    EXPECT_EQ(m.diffuse_color(), (RgbaI{255, 255, 255, 255}));
    EXPECT_TRUE(m.cull_none());
  }
}

TEST(A3dFile, MapFramesOfVersion1SkipSixteenBytesAndLongCountsAreRead) {
  Bytes frames;
  // 0xFFFFFFFE announces the real count, 3.
  frames << std::uint32_t{0xFFFFFFFE} << std::uint32_t{3};
  for (const std::int32_t e : {0, 1, 2}) {
    frames << e << text("f" + std::to_string(e)) << 0.0f << 0.0f << 1.0f << 1.0f << std::int32_t{8} << std::int32_t{9}
           << std::int32_t{1} << std::int32_t{2};
    // Only version 1 has these sixteen extra bytes. If the reader did not skip them, it would take
    // the first four as the version of f2, which is why the checks below look at frame 2.
    if (e == 1) frames << std::string(16, 'x');
  }
  const std::string map =
      (Bytes() << std::int32_t{2} << text("t") << frames.str() << std::uint8_t{0} << std::uint8_t{1} << no_controllers)
          .str();
  const std::string material =
      (Bytes() << std::int32_t{6} << 1.0f << std::int32_t{0} << no_controllers << std::int32_t{0} << std::int32_t{1}
               << std::int32_t{2} << std::int32_t{3} << std::uint8_t{0} << map << map_form(""))
          .str();
  Animation animation;
  a3d_test::MemoryIn memory(file_with_material(material));
  read_animation(memory.in, animation);
  EXPECT_TRUE(memory.in.good());
  const Map& first = animation.objects().at(0)->material().map();
  ASSERT_EQ(first.texture_frames().size(), 3u);
  EXPECT_EQ(first.texture_frames()[2].name, "f2");
  EXPECT_EQ(first.texture_frames()[2].width, 8);
  EXPECT_EQ(first.texture_frames()[2].offset_x, 1);
  EXPECT_FALSE(first.wrap_u());
  EXPECT_EQ(animation.objects()[0]->material().diffuse_color(), (RgbaI{1, 2, 3, 255}));
}

TEST(A3dFile, SpriteTrackBecomesFramesOfATextureSwitcher) {
  g::DiscreteTransformationController track;
  auto positions = RefPtr<g::DiscreteVector3Track>(new g::DiscreteVector3Track);
  // Each key of the position track becomes one frame: three keys at 0, 0.5 and 1 give frames 0, 1
  // and 2 at those times.
  for (const float t : {0.0f, 0.5f, 1.0f}) positions->insert({{t * 10, 0, 0}, t});
  track.set_position_keys(positions);
  Bytes object;
  // A version 1 object ends with the discrete track and the flag byte; 1 makes it a sprite.
  object << std::int32_t{1} << geometry({0, 1, 2}, 4) << no_morph() << material_v6("sprite.png") << transformation()
         << a3d_test::save_body(track) << std::uint8_t{1};
  Animation animation;
  read_bytes((Bytes() << std::int32_t{0} << std::uint32_t{1} << object.str()).str(), animation);
  ASSERT_EQ(animation.objects().size(), 1u);
  const Object& sprite = *animation.objects()[0];
  EXPECT_EQ(sprite.render_mode(), Object::render_sprite);
  const Map& map = sprite.material().map();
  ASSERT_EQ(map.texture_frames().size(), 3u);
  // No scale keys: the frame has the box's size (10 × 20).
  EXPECT_EQ(map.texture_frames()[0].width, 10);
  EXPECT_EQ(map.texture_frames()[0].height, 20);
  EXPECT_EQ(map.texture_frames()[1].name, "sprite.png");
  TextureSwitcher* switcher = nullptr;
  // The switcher is reached through the controller that holds it as its animation, so the search
  // casts twice; it stays null if no controller fits.
  for (const auto& controller : map.controllers()) {
    if (auto* tac = dynamic_cast<TextureAnimationController*>(controller.get())) {
      switcher = dynamic_cast<TextureSwitcher*>(tac->animation().get());
    }
  }
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(switcher->frame_count(), 3);
  EXPECT_EQ(switcher->frame_index(0.0f), 0);
  EXPECT_EQ(switcher->frame_index(0.5f), 1);
  EXPECT_EQ(switcher->frame_index(1.0f), 2);
  // Equal x and w of sin 45° = cos 45° = 0.7071 are a quarter turn about the x axis, though the
  // stored transformation was left as constructed.
  const auto rotation = sprite.transformation().rotation();
  EXPECT_NEAR(rotation.x, 0.70710677f, 1e-6);
  EXPECT_NEAR(rotation.w, 0.70710677f, 1e-6);
}

// An object of the version with every item that version stores, named
// `name`.
std::string object_form(std::int32_t version, const std::string& name,
                        const std::string& visibility_reference = null_visibility()) {
  // The conditions are the version ranges in which each item is stored, in stream order. Moving
  // one line or changing one range alone shifts everything after it in the object.
  Bytes b;
  b << version << geometry({0, 1, 2}, 3) << no_morph() << material_v6("t.png") << transformation();
  if (version >= 1 && version <= 6) {
    b << a3d_test::save_body(g::DiscreteTransformationController()) << std::uint8_t{0};
  }
  // From version 6 on, a plain visibility value with a controller list takes the place of this
  // reference.
  if (version >= 2 && version <= 5) b << visibility_reference;
  if (version >= 3) b << std::int32_t{10} << text("arm");
  if (version >= 4) b << text(name);
  // A morph render mode on a mesh with indices: stored, not derived.
  if (version >= 5) b << std::int32_t{Object::render_morph_mesh};
  if (version >= 6) b << 0.5f << no_controllers;
  return b.str();
}

TEST(A3dFile, ObjectVersionsReadTheirItemsAndNothingMore) {
  struct Case {
    std::int32_t version;
    float visibility;
  };
  for (const Case& c : {Case{5, 1.0f}, Case{6, 0.5f}, Case{7, 0.5f}}) {
    Animation animation;
    // Two objects of the same version stand in a row: if the first is read a byte short or long,
    // the second's name or the final stream position goes wrong.
    a3d_test::MemoryIn memory(file_v4({object_form(c.version, "first"), object_form(c.version, "second")}));
    read_animation(memory.in, animation);
    EXPECT_TRUE(memory.in.good()) << c.version;
    EXPECT_TRUE(memory.consumed_all()) << c.version;
    ASSERT_EQ(animation.objects().size(), 2u);
    EXPECT_EQ(animation.objects()[1]->name(), "second") << c.version;
    const Object& object = *animation.objects()[0];
    EXPECT_EQ(object.render_mode(), Object::render_morph_mesh) << c.version;
    EXPECT_EQ(object.visibility(), c.visibility) << c.version;
    EXPECT_EQ(object.depth_bias(), 10);
    EXPECT_EQ(object.transformation_name(), "arm");
  }
}

TEST(A3dFile, Version5ObjectsTakeTheirVisibilityController) {
  a3d_test::MemoryOut visibility;
  io::write_shared(visibility.out, boost::make_shared<VisibilityController>());
  Animation animation;
  read_bytes(file_v4({object_form(5, "o", visibility.bytes())}), animation);
  ASSERT_EQ(animation.objects().size(), 1u);
  const auto& controllers = animation.objects()[0]->controllers();
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_NE(dynamic_cast<const VisibilityController*>(controllers.front().get()), nullptr);
  // The name is stored behind the reference, so it reads correctly only if the whole controller
  // was consumed.
  EXPECT_EQ(animation.objects()[0]->name(), "o");
}

TEST(A3dFile, Version5MaterialsHandTheirTextureControllersToTheFirstMap) {
  register_io_factories();
  g::ControlledObj list;
  const auto moves_first = boost::make_shared<TextureTransformationController>();
  // The visibility controller stands between the two texture controllers, so the test sees that
  // the list is split by kind and not cut at one place.
  list.add_controller(moves_first);
  list.add_controller(boost::make_shared<VisibilityController>());
  list.add_controller(boost::make_shared<TextureAnimationController>());
  Bytes material;
  // Version 5 has no maps of its own: texture name, frame names and controllers lie in the
  // material, followed by the colour 1, 2, 3 and the culling flag.
  material << std::int32_t{5} << text("wood.png") << 0.5f << std::int32_t{1} << std::uint32_t{2} << text("a")
           << text("b") << a3d_test::save_body(list) << std::int32_t{0} << std::int32_t{1} << std::int32_t{2}
           << std::int32_t{3} << std::uint8_t{0};
  Animation animation;
  a3d_test::MemoryIn memory(file_with_material(material.str()));
  read_animation(memory.in, animation);
  EXPECT_TRUE(memory.consumed_all());
  ASSERT_EQ(animation.objects().size(), 1u);
  const Material& m = animation.objects()[0]->material();
  ASSERT_EQ(m.controllers().size(), 1u);
  EXPECT_NE(dynamic_cast<const VisibilityController*>(m.controllers().front().get()), nullptr);
  const auto& moved = m.map().controllers();
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NE(dynamic_cast<const TextureTransformationController*>(moved.front().get()), nullptr);
  EXPECT_NE(dynamic_cast<const TextureAnimationController*>(moved.back().get()), nullptr);
  EXPECT_EQ(m.map().texture_name(), "wood.png");
  ASSERT_EQ(m.map().texture_frames().size(), 2u);
  EXPECT_EQ(m.map().texture_frames()[1].name, "b");
  EXPECT_EQ(m.diffuse_color(), (RgbaI{1, 2, 3, 255}));
  EXPECT_FALSE(m.cull_none());
  EXPECT_EQ(m.draw_mode(), 1);
}

TEST(A3dFile, Version1MorphsComputeACentrePerFrame) {
  Bytes morph;
  morph << std::int32_t{1} << std::uint32_t{2};
  // Only x is shifted, so x tells the frames apart: 2 and 6 give 4, 12 and 16 give 14. y holds -2
  // and -6 and z holds 4 and 12, so their centres are -4 and 8 in both frames.
  for (const float shift : {0.0f, 10.0f}) {
    morph << std::uint32_t{2};
    for (const float x : {2.0f, 6.0f}) {
      morph << std::int32_t{0} << x + shift << -x << x * 2 << 0.0f << 0.0f << std::uint32_t{0};
    }
  }
  // The old index list holds 32-bit values.
  morph << a3d_test::save_body(MeshMorph::FrameTrack()) << std::uint32_t{1} << std::uint32_t{0x00010001}
        << no_controllers;
  Bytes file;
  file << std::int32_t{0} << std::uint32_t{1} << std::int32_t{0} << geometry({}, 0) << morph.str()
       << material_v6("a.png") << transformation();
  Animation animation;
  a3d_test::MemoryIn memory(file.str());
  read_animation(memory.in, animation);
  EXPECT_TRUE(memory.consumed_all());
  ASSERT_EQ(animation.objects().size(), 1u);
  const MeshMorph& read = animation.objects()[0]->morph();
  // As in the geometry, the 32-bit index 0x00010001 keeps its low half, 1.
  EXPECT_EQ(read.indices(), std::vector<std::uint16_t>{1});
  ASSERT_EQ(read.centres().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(read.centres()[i].x, 4.0f + 10.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(read.centres()[i].y, -4.0f);
    EXPECT_FLOAT_EQ(read.centres()[i].z, 8.0f);
  }
}

TEST(A3dFile, EveryTruncationReadsPartlyWithoutThrowing) {
  const std::string whole = file_v4({object_v4(geometry({0, 1, 2}, 3), no_morph())});
  // Each prefix is tried, from the empty file up to one byte short of the whole, with a new
  // Animation each time so nothing carries over.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    Animation animation;
    EXPECT_NO_THROW(read_bytes(whole.substr(0, size), animation)) << size;
    EXPECT_LE(animation.objects().size(), 1u);
  }
}

}  // namespace
}  // namespace nurax::lark::a3d
