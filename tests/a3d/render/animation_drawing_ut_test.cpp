/*
 * Draws small animations of textured quads through world matrices into a destination that records
 * the batches it gets, and checks what arrives there. A draw turns the objects into chunks kept in
 * the animation, orders them by depth and submits them with their world, view and projection
 * matrices. The chunks belong to the time and the view they were built for, so a test that changes
 * something else has to reset them before it looks again. The later tests compare the result with
 * the plain triangle path and check which graphics state a draw leaves behind.
 */
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/render/animation_drawing.h"
#include "a3d/render/animation_drawing_ut.h"
#include "a3d/render/render_chunks_ut.h"
#include "render_test_support.h"

namespace nurax::lark::a3d {
namespace {

using a3d_test::quad;
using a3d_test::RecordingImage;
using a3d_test::solid_texture;

constexpr std::uint32_t ut_red = 0xFFFF0000u;
const Lark::Color ut_white(255, 255, 255, 255);

void draw_ut(Animation& animation, RecordingImage& destination, float time) {
  Lark::Graphics g(&destination);
  render(animation, &g, nullptr, time, ut_white, own_draw_mode, all_draw_modes);
}

// An animation that draws through world matrices.
std::unique_ptr<Animation> world_animation() {
  auto animation = std::make_unique<Animation>();
  animation->set_use_render_ut(true);
  return animation;
}

// An orthographic camera at the origin looking along −y, +z up.
boost::shared_ptr<Camera> add_camera(Animation& animation) {
  // The camera is chosen by name: it is stored under "c", and the switch names "c" from time 0.
  // The animation shares the returned pointer, so a test can move the camera after adding it.
  auto camera = boost::make_shared<Camera>();
  camera->set_viewport({0, 0, 100, 100});
  camera->set_clip(0, 100);
  camera->set_orthographic(true);
  animation.cameras()["c"] = camera;
  auto camera_switch = boost::make_shared<Animation::CameraSwitch>();
  camera_switch->insert({"c", 0});
  animation.set_camera_switch(camera_switch);
  return camera;
}

TEST(AnimationDrawingUT, ChunksAreRebuiltWhenTheTimeOrOnlyTheViewChanges) {
  auto animation = world_animation();
  auto camera = add_camera(*animation);
  animation->objects().push_back(quad(solid_texture(4, 4, ut_red), 0, 0, 10, 10));
  RecordingImage destination(100, 100);
  draw_ut(*animation, destination, 0);
  // The first draw reads the view before the camera is first updated.
  draw_ut(*animation, destination, 0);
  // The copied shared pointer keeps the old chunk alive, so a rebuilt chunk cannot get the same
  // address and comparing pointers tells a rebuild from a reuse.
  const auto built = animation->render_chunks_ut().at(0);
  const float depth = built->depth;
  draw_ut(*animation, destination, 0);
  EXPECT_EQ(animation->render_chunks_ut().at(0), built);

  // The camera steps back along its view at the same time.
  camera->transformation().set_position({0, 5, 0});
  // A draw reads the view before it updates the camera, so the new position has to be brought into
  // the view here for the next draw to see it.
  camera->update(0);
  draw_ut(*animation, destination, 0);
  ASSERT_NE(animation->render_chunks_ut().at(0), built);
  EXPECT_FLOAT_EQ(animation->render_chunks_ut().at(0)->depth, depth + 5);

  const auto rebuilt = animation->render_chunks_ut().at(0);
  draw_ut(*animation, destination, 1);
  EXPECT_NE(animation->render_chunks_ut().at(0), rebuilt);
  const auto at_one = animation->render_chunks_ut().at(0);
  animation->reset_render_chunks();
  draw_ut(*animation, destination, 1);
  EXPECT_NE(animation->render_chunks_ut().at(0), at_one);
  EXPECT_TRUE(destination.batches.empty());
  EXPECT_EQ(destination.batches_3d.size(), 6u);
}

TEST(AnimationDrawingUT, DepthBiasTenIsDrawnFirst) {
  for (const bool biased_first : {false, true}) {
    auto animation = world_animation();
    const auto plain_texture = solid_texture(4, 4, ut_red);
    // The quads are equal in all but bias and texture, and the two textures serve to tell the
    // batches apart by pointer. Trying both insertion orders shows that the bias decides and not
    // the place in the list.
    const auto biased_texture = solid_texture(4, 4, ut_red);
    auto plain = quad(plain_texture, 0, 0, 10, 10);
    auto biased = quad(biased_texture, 0, 0, 10, 10);
    biased->set_depth_bias(10);
    animation->objects() = biased_first ? std::vector{biased, plain} : std::vector{plain, biased};
    RecordingImage destination(100, 100);
    draw_ut(*animation, destination, 0);
    ASSERT_EQ(destination.batches_3d.size(), 2u);
    EXPECT_EQ(destination.batches_3d[0].texture, biased_texture.get()) << biased_first;
    EXPECT_EQ(destination.batches_3d[1].texture, plain_texture.get()) << biased_first;
  }
}

TEST(AnimationDrawingUT, SortPutsTheFarthestFirstAndNotANumberLast) {
  RenderChunksUT chunks;
  // Not a number compares false with every value, so a bare greater-than on the depths would give
  // the sort no consistent order. The null chunk goes in at the front to show that it is moved
  // behind even that one.
  for (float depth : {1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f, 2.0f}) {
    chunks.push_back(boost::make_shared<Animation::RenderChunkUT>());
    chunks.back()->depth = depth;
  }
  chunks.insert(chunks.begin(), nullptr);
  sort_render_chunks(chunks);
  EXPECT_EQ(chunks[0]->depth, 3.0f);
  EXPECT_EQ(chunks[1]->depth, 2.0f);
  EXPECT_EQ(chunks[2]->depth, 1.0f);
  EXPECT_TRUE(std::isnan(chunks[3]->depth));
  EXPECT_EQ(chunks[4], nullptr);
}

TEST(AnimationDrawingUT, ObjectsSortByTheirReferencePoints) {
  const auto texture = solid_texture(4, 4, ut_red);
  auto mesh = quad(texture, 0, 0, 10, 10);
  mesh->mesh().set_centre({0, 0, 3});
  mesh->set_depth_bias(-1);

  auto morph = quad(texture, 0, 0, 10, 10);
  morph->set_render_mode(Object::render_morph_mesh);
  MeshMorph& frames = morph->morph();
  frames.frames() = {morph->mesh().vertices(), morph->mesh().vertices()};
  // The blended centre gives the depth: a quarter of the way from z = 0 to z = 10 is 2.5.
  frames.centres() = {{0, 0, 0}, {0, 0, 10}};
  frames.set_indices(morph->mesh().indices());
  frames.frame_track().insert({0, 0});
  frames.frame_track().insert({1, 1});
  frames.set_morph_time(0.25f);

  // Sorted by the origin of the named transformation, drawn with its own
  // world matrix.
  auto linked = quad(texture, 0, 0, 10, 10);
  linked->mesh().set_centre({0, 0, 50});
  linked->set_transformation_name("arm");

  auto animation = world_animation();
  g::TransformationController& arm = animation->transformations()["arm"];
  arm.set_matrix(math::Matrix4::identity());
  arm.set_position({0, 0, 7});
  animation->objects() = {mesh, morph, linked};
  // The view is the identity, so a depth is the z of the reference point plus the bias: 3 − 1 = 2
  // for the first mesh. The chunks come back in the order of the objects; sorting is a separate
  // step.
  const RenderChunksUT& chunks = get_render_chunks_ut(*animation, 0, math::Matrix4::identity());
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_FLOAT_EQ(chunks[0]->depth, 2.0f);
  EXPECT_FLOAT_EQ(chunks[1]->depth, 2.5f);
  EXPECT_FLOAT_EQ(chunks[2]->depth, 7.0f);
  EXPECT_EQ(chunks[2]->world, linked->transformation().transformation());
  EXPECT_EQ(chunks[2]->object, linked.get());

  // A transformation name the animation lacks keeps the object's own point.
  linked->set_transformation_name("leg");
  // Time and view are the same as before, so without the reset the old chunks would be returned.
  animation->reset_render_chunks();
  EXPECT_FLOAT_EQ(get_render_chunks_ut(*animation, 0, math::Matrix4::identity())[2]->depth, 50.0f);
}

// Where the drawing context puts an object-space point: through world,
// view and projection onto a viewport of the size at (0, 0).
std::array<float, 2> screen_point(const RecordingImage::Batch& batch, float x, float y, float width, float height) {
  // Points are row vectors, so the matrices apply from left to right. After the division by w, y
  // is flipped because pixels count downwards: (−1, 1) becomes (0, 0), the top left corner.
  math::Vector4 p(x, y, 0, 1);
  p *= batch.world * batch.view * batch.projection;
  return {(p.x / p.w + 1) * width / 2, (1 - p.y / p.w) * height / 2};
}

TEST(AnimationDrawingUT, WithoutCameraVerticesLandWhereTheTrianglePathPutsThem) {
  auto animation = world_animation();
  animation->objects().push_back(quad(solid_texture(4, 4, ut_red), 10, 20, 30, 40));
  RecordingImage destination(200, 100);
  draw_ut(*animation, destination, 0);
  ASSERT_EQ(destination.batches_3d.size(), 1u);
  const RecordingImage::Batch& batch = destination.batches_3d[0];
  ASSERT_EQ(batch.vertices.size(), 6u);
  const Lark::TriVertex& first = batch.vertices[0];
  // Kept in the object's own space.
  EXPECT_EQ(first.x, 10);
  EXPECT_EQ(first.y, -20);
  EXPECT_EQ(first.rhw, 1);
  EXPECT_EQ(first.u2, first.u);
  // Pixel (10, 20) is expected at (9.5, 19.5), half a pixel up and to the left, as on the triangle
  // path below.
  const auto at = screen_point(batch, first.x, first.y, 200, 100);
  EXPECT_NEAR(at[0], 9.5f, 1e-3f);
  EXPECT_NEAR(at[1], 19.5f, 1e-3f);

  // Memory images do not draw through world matrices.
  EXPECT_EQ(get_pixel(*animation, 15, 25, 0), 0u);

  animation->set_use_render_ut(false);
  draw_ut(*animation, destination, 0);
  ASSERT_EQ(destination.batches.size(), 1u);
  EXPECT_FLOAT_EQ(destination.batches[0].vertices[0].x, at[0]);
  EXPECT_FLOAT_EQ(destination.batches[0].vertices[0].y, at[1]);
  EXPECT_TRUE(a3d_test::drawn_red(get_pixel(*animation, 15, 25, 0)));
}

TEST(AnimationDrawingUT, CameraMatricesAndStateAfterDrawing) {
  auto animation = world_animation();
  auto camera = add_camera(*animation);
  // Both y arguments are 5, which puts the four corners at y = −5, five units in front of the
  // camera and inside its clip range of 0 to 100.
  animation->objects().push_back(quad(solid_texture(4, 4, ut_red), 0, 5, 10, 5));
  animation->objects()[0]->material().set_cull_none(true);
  animation->fog().set_enabled(true);
  RecordingImage destination(100, 100);
  Lark::Graphics g(&destination);
  // Draw mode and culling start with values other than those the object is drawn with, so that
  // leaving them changed would show below.
  g.SetDrawMode(1);
  g.set_cull_none(false);
  math::Matrix4 transform = math::Matrix4::identity();
  transform.translate({3, 4, 0});
  render(*animation, &g, &transform, 0, ut_white, own_draw_mode, all_draw_modes);
  ASSERT_EQ(destination.batches_3d.size(), 1u);
  EXPECT_EQ(destination.batches_3d[0].projection, camera->projection());
  EXPECT_EQ(destination.batches_3d[0].view, transform * camera->view());
  EXPECT_EQ(destination.batches_3d[0].draw_mode, 0);
  // The matrices stay; the rest is put back.
  EXPECT_EQ(g.get_view_matrix(), transform * camera->view());
  EXPECT_EQ(g.GetDrawMode(), 1);
  EXPECT_FALSE(g.get_cull_none());
  EXPECT_FALSE(g.GetColorizeImages());
  EXPECT_FALSE(g.is_fog_enabled());
  EXPECT_EQ(g.get_second_texture(), nullptr);
}

}  // namespace
}  // namespace nurax::lark::a3d
