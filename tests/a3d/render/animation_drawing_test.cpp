/*
 * Follows an animation from its objects to drawn triangles. Objects become render chunks for a
 * given time, the chunks are kept with the animation, and render sends them in batches to a
 * destination image that records them. Tests look at the chunks directly or at the recorded
 * batches, so positions, order and batching can be checked without a screen. Because chunks are
 * kept per time, a test that changes an object and asks for the same time again must reset them
 * first.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "a3d/render/animation_drawing.h"
#include "a3d/render/render_chunks.h"
#include "render_test_support.h"

namespace nurax::lark::a3d {
namespace {

using a3d_test::quad;
using a3d_test::RecordingImage;
using a3d_test::solid_texture;

// Opaque red, with alpha in the top byte followed by red, green and blue.
constexpr std::uint32_t red = 0xFFFF0000u;
const Lark::Color white(255, 255, 255, 255);

// Each call makes its own Graphics, so no drawing state carries over from one draw to the next;
// just the animation's chunks and the recorded batches do.
void draw(Animation& animation, RecordingImage& destination, float time, std::int32_t draw_mode = own_draw_mode,
          std::int32_t filter = all_draw_modes) {
  Lark::Graphics g(&destination);
  render(animation, &g, nullptr, time, white, draw_mode, filter);
}

TEST(AnimationDrawing, ChunksAreBuiltOncePerTime) {
  Animation animation;
  animation.objects().push_back(quad(solid_texture(4, 4, red), 0, 0, 10, 10));
  RecordingImage destination(100, 100);
  draw(animation, destination, 1);
  // Holding the pointer keeps the old chunk alive. Its address cannot be reused for a new one, so
  // comparing pointers reliably tells a rebuild from a kept chunk.
  const auto built = animation.render_chunks().at(0);
  draw(animation, destination, 1);
  EXPECT_EQ(animation.render_chunks().at(0), built);
  draw(animation, destination, 2);
  EXPECT_NE(animation.render_chunks().at(0), built);
  const auto rebuilt = animation.render_chunks().at(0);
  // The time stays at 2, so without this reset the next draw would use the chunks it already has.
  animation.reset_render_chunks();
  draw(animation, destination, 2);
  EXPECT_NE(animation.render_chunks().at(0), rebuilt);
  // Drawing from kept chunks still sends a batch: four draws, four batches.
  EXPECT_EQ(destination.batches.size(), 4u);
}

TEST(AnimationDrawing, WithoutCameraYTurnsDownAndPixelCentresShiftHalfAPixel) {
  Animation animation;
  animation.objects().push_back(quad(solid_texture(4, 4, red), 10, 20, 30, 40, 0.25f));
  RecordingImage destination(100, 100);
  draw(animation, destination, 0);
  ASSERT_EQ(destination.batches.size(), 1u);
  // Without a camera each screen position is half a pixel less, 10 to 9.5 and 20 to 19.5, while z
  // passes through unchanged and rhw is 1.
  const Lark::TriVertex& first = destination.batches[0].vertices.at(0);
  EXPECT_FLOAT_EQ(first.x, 9.5f);
  EXPECT_FLOAT_EQ(first.y, 19.5f);
  EXPECT_FLOAT_EQ(first.z, 0.25f);
  EXPECT_FLOAT_EQ(first.rhw, 1.0f);
  EXPECT_EQ(dimensions(animation, 0), (std::array<float, 4>{9.5f, 19.5f, 29.5f, 39.5f}));
}

TEST(AnimationDrawing, SharedPowerOfTwoTexturesBatch) {
  struct Case {
    int width;
    int height;
    std::size_t batches;
  };
  // Both quads share one texture in each case. At 256 by 128, two powers of two, they go out
  // together; at 100 by 100 each needs its own batch.
  for (const Case& c : {Case{256, 128, 1}, Case{100, 100, 2}}) {
    Animation animation;
    const auto texture = solid_texture(c.width, c.height, red);
    animation.objects().push_back(quad(texture, 0, 0, 10, 10));
    animation.objects().push_back(quad(texture, 20, 0, 30, 10));
    RecordingImage destination(100, 100);
    draw(animation, destination, 0);
    EXPECT_EQ(destination.batches.size(), c.batches) << c.width;
  }
}

TEST(AnimationDrawing, DrawModeReplacesOrFilters) {
  Animation animation;
  const auto texture = solid_texture(100, 100, red);
  animation.objects().push_back(quad(texture, 0, 0, 10, 10));
  animation.objects().push_back(quad(texture, 20, 0, 30, 10));
  animation.objects()[1]->material().set_draw_mode(1);

  RecordingImage filtered(100, 100);
  // The filter 1 lets through just the second quad, recognized by its left edge at 20 - 0.5 =
  // 19.5. Each object keeps its own draw mode here.
  draw(animation, filtered, 0, own_draw_mode, 1);
  ASSERT_EQ(filtered.batches.size(), 1u);
  EXPECT_EQ(filtered.batches[0].draw_mode, 1);
  EXPECT_FLOAT_EQ(filtered.batches[0].vertices[0].x, 19.5f);

  RecordingImage replaced(100, 100);
  // A draw mode other than own_draw_mode is applied to both objects. There are still two batches,
  // because the 100 by 100 texture does not allow merging.
  draw(animation, replaced, 0, 1);
  ASSERT_EQ(replaced.batches.size(), 2u);
  for (const auto& batch : replaced.batches) EXPECT_EQ(batch.draw_mode, 1);
}

TEST(AnimationDrawing, ObjectsThatCannotBeSeenMakeNoChunk) {
  Animation animation;
  animation.objects().push_back(quad(solid_texture(4, 4, red), 0, 0, 10, 10));
  // One object is fully transparent and the other has no texture. With no chunks left, the
  // dimensions are four zeros.
  animation.objects()[0]->material().set_alpha(0);
  animation.objects().push_back(quad(nullptr, 0, 0, 10, 10));
  RecordingImage destination(100, 100);
  draw(animation, destination, 0);
  EXPECT_TRUE(destination.batches.empty());
  EXPECT_EQ(dimensions(animation, 0), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(AnimationDrawing, StateIsPutBackAfterDrawing) {
  Animation animation;
  animation.objects().push_back(quad(solid_texture(4, 4, red), 0, 0, 10, 10));
  animation.objects()[0]->material().set_cull_none(true);
  animation.fog().set_enabled(true);
  RecordingImage destination(100, 100);
  Lark::Graphics g(&destination);
  // These are the caller's own values. They must be the ones found after render, although the
  // object and the fog make it change the state in between.
  g.SetDrawMode(1);
  g.set_wrap_u0(false);
  render(animation, &g, nullptr, 0, white, own_draw_mode, all_draw_modes);
  EXPECT_EQ(destination.batches.size(), 1u);
  EXPECT_EQ(g.GetDrawMode(), 1);
  EXPECT_FALSE(g.GetColorizeImages());
  EXPECT_TRUE(g.get_cull_none());
  EXPECT_FALSE(g.get_wrap_u0());
  EXPECT_FALSE(g.is_fog_enabled());
  EXPECT_EQ(g.get_second_texture(), nullptr);
}

TEST(AnimationDrawing, GetPixelReadsInsideTheBoxOnly) {
  Animation animation;
  animation.objects().push_back(quad(solid_texture(4, 4, red), 0, 0, 10, 10));
  EXPECT_TRUE(a3d_test::drawn_red(get_pixel(animation, 5, 5, 0)));
  // The box runs from -0.5 to 9.5: its right and bottom edges are outside.
  EXPECT_EQ(get_pixel(animation, 9.5f, 5, 0), 0u);
  EXPECT_EQ(get_pixel(animation, 5, 9.5f, 0), 0u);
  // The left edge is at -0.5, so -1 is already outside and gives 0.
  EXPECT_EQ(get_pixel(animation, -1, 5, 0), 0u);
}

TEST(AnimationDrawing, CameraDropsChunksWhollyBehindIt) {
  Animation animation;
  auto camera = boost::make_shared<Camera>();
  camera->set_viewport({0, 0, 100, 100});
  camera->set_clip(0, 100);
  camera->set_orthographic(true);
  animation.cameras()["c"] = camera;
  auto camera_switch = boost::make_shared<Animation::CameraSwitch>();
  // A key is the value and then its time: camera "c" from time 0. The name must be a key of
  // cameras().
  camera_switch->insert({"c", 0});
  animation.set_camera_switch(camera_switch);
  const auto texture = solid_texture(4, 4, red);
  // The camera looks along −y: mesh y is depth here.
  auto in_front = quad(texture, 0, 5, 10, 5);
  // quad counts y downward, so its 5 lies at mesh y -5, in front of a camera looking along −y, and
  // its -5 lies behind.
  auto behind = quad(texture, 0, -5, 10, -5);
  // The hidden quad comes first, so keeping merely the first object would fail the check on the
  // material.
  animation.objects() = {behind, in_front};
  const RenderChunks& chunks = get_render_chunks(animation, 0);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0]->material, &in_front->material());
}

TEST(AnimationDrawing, SortPutsTheFarthestFirstAndNotANumberLast) {
  RenderChunks chunks;
  // NaN compares false with everything, so a plain depth comparison would not give the sort a
  // consistent order. It needs a place of its own, after the numbers.
  for (float depth : {1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f, 2.0f}) {
    chunks.push_back(boost::make_shared<Animation::RenderChunk>());
    chunks.back()->depth = depth;
  }
  // The null goes into the middle, so it has to be moved to the end, behind the NaN, and must not
  // be dereferenced while comparing.
  chunks.insert(chunks.begin() + 1, nullptr);
  sort_render_chunks(chunks);
  EXPECT_EQ(chunks[0]->depth, 3.0f);
  EXPECT_EQ(chunks[1]->depth, 2.0f);
  EXPECT_EQ(chunks[2]->depth, 1.0f);
  EXPECT_TRUE(std::isnan(chunks[3]->depth));
  EXPECT_EQ(chunks[4], nullptr);
}

// A morph quad with two frames, the second moved right by 10.
boost::shared_ptr<Object> morph_quad() {
  auto object = quad(solid_texture(4, 4, red), 0, 0, 10, 10);
  // The render mode selects the morph frames instead of the object's plain mesh, which serves here
  // as the source of vertices and indices.
  object->set_render_mode(Object::render_morph_mesh);
  MeshMorph& morph = object->morph();
  std::vector<Vertex> frame = object->mesh().vertices();
  morph.frames().push_back(frame);
  for (Vertex& v : frame) v.x += 10;
  morph.frames().push_back(frame);
  morph.set_indices(object->mesh().indices());
  // Keys are the frame and then its time: frame 0 at time 0 and frame 1 at time 1. A morph time
  // between them blends the two.
  morph.frame_track().insert({0, 0});
  morph.frame_track().insert({1, 1});
  return object;
}

// The chunks are reset because callers change the object but keep asking for the same time. NaN
// stands for nothing drawn, so it cannot be mistaken for a position.
float first_x(Animation& animation, float time) {
  animation.reset_render_chunks();
  const RenderChunks& chunks = get_render_chunks(animation, time);
  if (chunks.empty() || chunks[0]->vertices.empty()) return NAN;
  return chunks[0]->vertices[0].x;
}

TEST(AnimationDrawing, MorphsBlendTheFramesAroundTheirTime) {
  Animation animation;
  auto object = morph_quad();
  animation.objects().push_back(object);
  MeshMorph& morph = object->morph();
  EXPECT_FLOAT_EQ(first_x(animation, 0), -0.5f);
  // A quarter of the way from 0 to 10 is 2.5, and the half-pixel shift leaves 2.
  morph.set_morph_time(0.25f);
  EXPECT_FLOAT_EQ(first_x(animation, 0), 2.0f);
  // Beyond the last key the last frame is held: 10 - 0.5 = 9.5.
  morph.set_morph_time(3);
  EXPECT_FLOAT_EQ(first_x(animation, 0), 9.5f);
}

TEST(AnimationDrawing, BadMorphsAndMeshesDrawNothingOrDropTriangles) {
  Animation animation;
  auto object = morph_quad();
  animation.objects().push_back(object);
  MeshMorph& morph = object->morph();
  morph.frame_track().clear_keys();
  morph.frame_track().insert({0, 0});
  morph.frame_track().insert({7, 1});  // names a frame that does not exist
  // Halfway between the keys both frames are needed, and frame 7 is missing, so nothing may be
  // drawn.
  morph.set_morph_time(0.5f);
  EXPECT_TRUE(std::isnan(first_x(animation, 0)));

  morph.frame_track().clear_keys();
  morph.frame_track().insert({0, 0});
  morph.frame_track().insert({1, 1});
  // Blending pairs the vertices by position, so a frame one vertex short cannot be blended and
  // nothing is drawn.
  morph.frames()[1].pop_back();  // frames of differing sizes
  EXPECT_TRUE(std::isnan(first_x(animation, 0)));

  auto mesh = quad(solid_texture(4, 4, red), 0, 0, 10, 10);
  // Taken in threes, 0 1 2 is good, 3 2 4 and 0xFFFF 0 1 name vertices the quad lacks, and the
  // closing 1 2 is incomplete. One triangle, 3 vertices, remains.
  mesh->mesh().set_indices({0, 1, 2, 3, 2, 4, 0xFFFF, 0, 1, 1, 2});
  animation.objects() = {mesh};
  animation.reset_render_chunks();
  EXPECT_EQ(get_render_chunks(animation, 0).at(0)->vertices.size(), 3u);
}

TEST(AnimationDrawing, SpritesDrawTheirFrameOrNothing) {
  const auto texture = solid_texture(20, 10, red);
  auto object = quad(texture, 0, 0, 1, 1);
  object->set_render_mode(Object::render_sprite);
  Map& map = object->material().map();
  map.images() = {texture};
  std::vector<Lark::TriVertex> vertices;
  EXPECT_FALSE(make_sprite_quad(*object, vertices));  // no frames
  map.texture_frames().emplace_back();
  map.set_texture_index(0);
  ASSERT_TRUE(make_sprite_quad(*object, vertices));
  ASSERT_EQ(vertices.size(), 6u);
  // The 20 by 10 image is centred on the origin with y up, so vertex 0 is the top left corner
  // (-10, 5) and vertex 3 the opposite one (10, -5).
  EXPECT_EQ(vertices[0].x, -10);
  EXPECT_EQ(vertices[0].y, 5);
  EXPECT_EQ(vertices[3].x, 10);
  EXPECT_EQ(vertices[3].y, -5);
  // Just one frame exists, so index 1 is out of range: the call must return false and add no
  // vertices.
  map.set_texture_index(1);
  vertices.clear();
  EXPECT_FALSE(make_sprite_quad(*object, vertices));
  EXPECT_TRUE(vertices.empty());
}

// Offsets and sizes come from the file: a frame whose rectangle starts
// beyond the 32-bit range, or does not end at a finite place, draws nothing.
TEST(AnimationDrawing, SpriteFramesOutOfRangeDrawNothing) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  const auto texture = solid_texture(20, 10, red);
  struct Case {
    std::int32_t offset_x, offset_y, width, height;
    float u1;
    bool drawn;
  };
  // A rectangle starts at the offset minus half the size. The second row lands exactly on the
  // limits, lowest + 2 - 2 and highest - 1 + 1, and is drawn. The next four go past a limit by 1
  // or 2. The last starts within range, but its infinite u1 gives it no finite end.
  const Case cases[] = {
      {7, -3, 4, 2, 0.5f, true},
      {lowest + 2, highest - 1, 4, -2, 1, true},
      {lowest, 0, 2, 2, 1, false},
      {highest, 0, -2, 2, 1, false},
      {0, lowest, 2, 2, 1, false},
      {0, highest, 2, -4, 1, false},
      {0, 0, 2, 2, std::numeric_limits<float>::infinity(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset_x << ", " << c.offset_y << ", " << c.width << ", " << c.height);
    auto object = quad(texture, 0, 0, 1, 1);
    object->set_render_mode(Object::render_sprite);
    Map& map = object->material().map();
    map.images() = {texture};
    TextureFrame frame;
    frame.offset_x = c.offset_x;
    frame.offset_y = c.offset_y;
    frame.width = c.width;
    frame.height = c.height;
    // The drawn size comes from the texture coordinates and the image, not from width and height:
    // u1 of 0.5 on a 20 wide image draws 10, while a width of 4 just moves the start by 2.
    frame.u1 = c.u1;
    frame.v1 = 1;
    map.texture_frames() = {frame};
    map.set_texture_index(0);
    std::vector<Lark::TriVertex> vertices;
    EXPECT_EQ(make_sprite_quad(*object, vertices), c.drawn);
    EXPECT_EQ(vertices.size(), c.drawn ? 6u : 0u);
    if (c.drawn && c.offset_x == 7) {
      // From (7 - 4 / 2, -3 - 2 / 2), half the image wide, y turned up.
      EXPECT_EQ(vertices[0].x, 5);
      EXPECT_EQ(vertices[0].y, 4);
      EXPECT_EQ(vertices[3].x, 15);
      EXPECT_EQ(vertices[3].y, -6);
    }
    Animation animation;
    animation.objects().push_back(object);
    // A sprite that cannot be drawn still has a chunk, unlike a transparent object, but the chunk
    // has no vertices.
    EXPECT_EQ(get_render_chunks(animation, 0).at(0)->vertices.size(), c.drawn ? 6u : 0u);
  }
}

}  // namespace
}  // namespace nurax::lark::a3d
