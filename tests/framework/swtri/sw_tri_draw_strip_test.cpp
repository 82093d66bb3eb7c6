// The strip entry: triangles of a strip, the mode and group it picks, the
// records it converts, and the polygons that clipping leaves, as the table's
// entries receive them.
#include "framework/swtri/sw_tri_draw_strip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "framework/graphics/draw_test_images.h"
#include "framework/swtri/sw_tri_clip.h"
#include "framework/swtri/sw_tri_test_support.h"

namespace Lark {
namespace {

using test::FillerCall;
using test::RecordingTable;

using SWTriDrawStripTest = RecordingTable;

const Rect screen(0, 0, 100, 100);

void DrawStrip(const std::vector<SWTriVertex>& strip, MemoryImage* texture = nullptr, const Color& color = Color::White,
               const Rect& clip = screen, std::int32_t format = sw_tri_format_8888, bool linear = false,
               bool vertexColors = true) {
  // One word serves as the destination of every call, which works only while the table's entries
  // record their arguments instead of writing pixels. The pitch of 400 is 100 pixels of four
  // bytes.
  static std::uint32_t unused;
  SWTriDrawStrip(strip.data(), static_cast<std::int32_t>(strip.size()), texture, &color, 0, &clip, &unused, 400, format,
                 linear, vertexColors);
}

// The vertices' x in pixels, as the filler got them.
std::vector<double> Xs(const FillerCall& call) {
  std::vector<double> xs;
  for (const SWTriFixedVertex& vertex : call.vertices) xs.push_back(vertex.x / 65536.0);
  return xs;
}

TEST_F(SWTriDrawStripTest, AStripKeepsItsWinding) {
  DrawStrip({{10, 10}, {20, 10}, {10, 20}, {20, 20}, {10, 30}});
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(Xs(calls()[0]), (std::vector<double>{10, 20, 10}));  // (0, 1, 2)
  // Every second triangle swaps its last two vertices. Taken as (1, 2, 3) it would turn the
  // opposite way from its neighbours.
  EXPECT_EQ(calls()[1].vertices[0].y, 10 << 16);                 // (1, 3, 2)
  EXPECT_EQ(calls()[1].vertices[1].y, 20 << 16);
  EXPECT_EQ(Xs(calls()[1]), (std::vector<double>{20, 20, 10}));
  EXPECT_EQ(calls()[2].vertices[2].y, 30 << 16);  // (2, 3, 4)
  calls().clear();
  // Two vertices make no triangle, so no entry may be called.
  DrawStrip({{10, 10}, {20, 10}});
  EXPECT_TRUE(calls().empty());
}

TEST_F(SWTriDrawStripTest, ModeBitsAndGroup) {
  auto opaque = test::Filled(2, 2, 0xFF102030);
  auto translucent = test::Filled(2, 2, 0x80102030);
  struct Case {
    MemoryImage* texture;
    Color color;
    std::int32_t format;
    bool linear;
    bool vertexColors;
    std::size_t index;
  };
  // The expected index is a sum: 1 for linear, 2 for a draw colour other than opaque white, 4 for
  // vertex colours, 8 for alpha blending and 16 for a texture. Each destination format adds a
  // multiple of 0x20, and an unknown format falls back to the 8888 group. The translucent texture
  // with a colour and vertex colours gives 16 + 8 + 4 + 2 = 30.
  const Case cases[] = {
      {nullptr, Color::White, sw_tri_format_8888, false, true, 4},
      {nullptr, Color(255, 255, 255, 254), sw_tri_format_8888, false, true, 6},
      {nullptr, Color::White, sw_tri_format_8888, true, false, 1},
      {opaque.get(), Color::White, sw_tri_format_8888, false, false, 16},
      // Linear blending always brings AlphaBlend, even for an opaque texture.
      {opaque.get(), Color::White, sw_tri_format_8888, true, false, 25},
      {translucent.get(), Color(1, 2, 3), sw_tri_format_8888, false, true, 30},
      {opaque.get(), Color::White, sw_tri_format_888, false, false, 0x20 + 16},
      {opaque.get(), Color::White, sw_tri_format_565, false, false, 0x40 + 16},
      {opaque.get(), Color::White, sw_tri_format_555, false, false, 0x60 + 16},
      {opaque.get(), Color::White, 0x1234, false, false, 16},
  };
  for (const Case& c : cases) {
    // Recorded calls pile up within a test, so the list is emptied before each case.
    calls().clear();
    DrawStrip({{0, 0}, {4, 0}, {0, 4}}, c.texture, c.color, screen, c.format, c.linear, c.vertexColors);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].index, c.index) << c.format << " " << c.linear;
  }
}

TEST_F(SWTriDrawStripTest, RecordsIn16Dot16) {
  auto texture = test::Filled(8, 4, 0xFF000000);
  DrawStrip({{1.5f, 2.25f, 0.5f, 0.25f, 0x80FF4020}, {10, 2, 1, 1, 0x80FF4020}, {1, 9, 0, 0, 0x80FF4020}},
            texture.get(), Color(10, 20, 30, 40));
  ASSERT_EQ(calls().size(), 1u);
  const FillerCall& call = calls()[0];
  // 1.5 * 65536 is 0x18000, and 2.25 * 65536 is 0x24000.
  EXPECT_EQ(call.vertices[0].x, 0x18000);
  EXPECT_EQ(call.vertices[0].y, 0x24000);
  EXPECT_EQ(call.vertices[0].u, 4 << 16);  // 0.5 of 8 texels
  EXPECT_EQ(call.vertices[0].v, 1 << 16);
  // The vertex colour 0x80FF4020 splits into alpha, red, green and blue from the top byte down.
  // The draw colour is not multiplied in here; it reaches the filler separately as whole numbers.
  EXPECT_EQ(call.vertices[0].a, 0x80 << 16);
  EXPECT_EQ(call.vertices[0].r, 0xFF << 16);
  EXPECT_EQ(call.vertices[0].g, 0x40 << 16);
  EXPECT_EQ(call.vertices[0].b, 0x20 << 16);
  EXPECT_EQ(call.texture.bits, texture->GetBits());
  EXPECT_EQ(call.texture.width, 8);
  EXPECT_EQ(call.texture.height, 4);
  EXPECT_EQ(call.texture.texelCount, 32);
  // The width 8 is 2 to the power 3, and 16 - 3 gives the shift of 13.
  EXPECT_EQ(call.texture.shift, 13);
  EXPECT_EQ(call.texture.uMax, 7 << 16);
  EXPECT_EQ(call.color.alpha, 40);
  EXPECT_EQ(call.color.red, 10);
  EXPECT_EQ(call.color.blue, 30);
}

TEST(SWTriClip, PolygonsThatClippingLeaves) {
  struct Case {
    SWTriVertex a, b, c;
    std::int32_t count;
  };
  // The clip rectangle runs from 0 to 10 both ways.
  const Case cases[] = {
      {{2, 2}, {8, 2}, {2, 8}, 3},      // inside
      {{-2, 3}, {3, -2}, {8, 8}, 5},    // across one corner
      {{-4, 1}, {14, 1}, {5, 16}, 6},   // across three lines
      {{5, -3}, {14, 6}, {-4, 13}, 7},  // across all four
      {{0, 0}, {0, 10}, {-5, 5}, 4},    // an edge along the left line stays, its ends twice
      {{-5, 0}, {-1, 0}, {-3, 10}, 0},  // wholly left
      {{0, 12}, {10, 12}, {5, 20}, 0},  // wholly below
  };
  // In the corner case the edge from (-2, 3) to (3, -2) is cut at (0, 1) and (1, 0), and the other
  // two edges at (4, 0) and (0, 4). With the untouched (8, 8) that makes five vertices.
  for (const Case& c : cases) {
    const SWTriVertex* triangle[3] = {&c.a, &c.b, &c.c};
    const SWTriVertex* out[sw_tri_max_polygon];
    const std::int32_t count = SWTriClipTriangle(triangle, out, 0, 10, 0, 10);
    EXPECT_EQ(count, c.count) << c.a.x << "," << c.a.y;
    // The list ends with a null pointer after the last vertex, so the array needs one slot more
    // than the largest polygon of seven.
    EXPECT_EQ(out[count], nullptr);
    for (std::int32_t i = 0; i < count; ++i) {
      EXPECT_TRUE(out[i]->x >= 0 && out[i]->x <= 10 && out[i]->y >= 0 && out[i]->y <= 10) << i;
    }
  }
  // The edge on the left line keeps its vertices as they were.
  const SWTriVertex a{0, 0}, b{0, 10}, c{-5, 5};
  const SWTriVertex* triangle[3] = {&a, &b, &c};
  const SWTriVertex* out[sw_tri_max_polygon];
  ASSERT_EQ(SWTriClipTriangle(triangle, out, 0, 10, 0, 10), 4);
  // Comparing addresses shows that kept vertices are passed on by pointer and not copied. The
  // edges to c are then cut at (0, 10) and (0, 0), which repeats both ends as new vertices and
  // makes the count four.
  EXPECT_EQ(out[0], &a);
  EXPECT_EQ(out[1], &b);
  EXPECT_TRUE(out[2]->x == 0 && out[2]->y == 10 && out[3]->x == 0 && out[3]->y == 0);
}

TEST(SWTriClip, ASharedEdgeIsCutAtOnePointAndColoursFollow) {
  // Two triangles share the edge p-q that crosses the left line, in
  // opposite directions.
  const SWTriVertex p{-3.7f, 1.3f, 0.1f, 0.9f, 0xFF000000};
  const SWTriVertex q{6.1f, 8.9f, 0.7f, 0.2f, 0x00FF80FF};
  const SWTriVertex r{7, 0};
  const SWTriVertex s{-2, 9};
  // Returns the first output vertex on the left line, as a copy, so that the first result does not
  // depend on what the second clipping does with the vertices that out points to.
  auto crossing = [](const SWTriVertex* const triangle[3]) {
    const SWTriVertex* out[sw_tri_max_polygon];
    const std::int32_t count = SWTriClipTriangle(triangle, out, 0, 10, 0, 10);
    for (std::int32_t i = 0; i < count; ++i) {
      if (out[i]->x == 0 || (out[i]->x > -1e-5f && out[i]->x < 1e-5f)) return *out[i];
    }
    // ADD_FAILURE is used because the ASSERT macros return without a value, which a lambda
    // returning a vertex does not allow.
    ADD_FAILURE() << "no vertex on the left line";
    return SWTriVertex{};
  };
  // Each triangle crosses the left line twice. Both list the shared edge first, so the cut that
  // the loop meets first is the one on p-q.
  const SWTriVertex* first[3] = {&p, &q, &r};
  const SWTriVertex* second[3] = {&q, &p, &s};
  const SWTriVertex one = crossing(first);
  const SWTriVertex two = crossing(second);
  // The comparison is exact on purpose: interpolating from p in one triangle and from q in the
  // other could round differently and open a gap between neighbours.
  EXPECT_EQ(one.x, two.x);
  EXPECT_EQ(one.y, two.y);
  EXPECT_EQ(one.u, two.u);
  EXPECT_EQ(one.v, two.v);
  EXPECT_EQ(one.color, two.color);
  // t = 3.7 / 9.8 from p: each channel truncated.
  const float t = 3.7f / 9.8f;
  // t is about 0.3776, so alpha is 255 - 96.28 = 158.72, cut to 158, and green is 48.33, cut to
  // 48.
  EXPECT_EQ(one.color >> 24, static_cast<std::uint32_t>(255 - t * 255));
  EXPECT_EQ((one.color >> 8) & 0xFF, static_cast<std::uint32_t>(t * 128));
}

TEST_F(SWTriDrawStripTest, AClippedPolygonIsAFanFromItsFirstVertex) {
  DrawStrip({{5, -3}, {14, 6}, {-4, 13}}, nullptr, Color::White, Rect(0, 0, 10, 10));
  // A fan of n vertices has n - 2 triangles, so seven give five.
  ASSERT_EQ(calls().size(), 5u);  // seven vertices
  for (const FillerCall& call : calls()) {
    EXPECT_EQ(call.vertices[0].x, calls()[0].vertices[0].x);
    EXPECT_EQ(call.vertices[0].y, calls()[0].vertices[0].y);
    for (const SWTriFixedVertex& vertex : call.vertices) {
      EXPECT_TRUE(vertex.x >= 0 && vertex.x <= 10 << 16 && vertex.y >= 0 && vertex.y <= 10 << 16);
    }
  }
  for (std::size_t j = 1; j < calls().size(); ++j) {
    // Each triangle starts on the edge where the previous one ended, so the fan has neither gaps
    // nor overlaps.
    EXPECT_EQ(calls()[j].vertices[1].x, calls()[j - 1].vertices[2].x);
  }
}

TEST_F(SWTriDrawStripTest, CoordinatesThatAreNotFiniteSkipTheirTriangles) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto texture = test::Filled(2, 2, 0xFF000000);
  // The first triangle has the NaN, the other two are drawn.
  DrawStrip({{nan, 0}, {10, 0}, {0, 10}, {10, 10}, {0, 20}});
  // Five vertices make three triangles, and vertex 0 belongs only to the first. A bad vertex must
  // cost the triangles that use it and not the whole strip.
  EXPECT_EQ(calls().size(), 2u);
  calls().clear();
  // The positions are finite here; the infinite u and, in the next call, the NaN v are enough to
  // drop a textured triangle.
  DrawStrip({{0, 0, inf, 0}, {10, 0}, {0, 10}}, texture.get());
  DrawStrip({{0, 0, 0, nan}, {10, 0}, {0, 10}}, texture.get());
  EXPECT_TRUE(calls().empty());
  // Untextured triangles do not read their UVs.
  DrawStrip({{0, 0, nan, nan}, {10, 0}, {0, 10}});
  EXPECT_EQ(calls().size(), 1u);
  calls().clear();
  // Huge finite values are clipped and held to the clip lines.
  DrawStrip({{-3e38f, -3e38f, -3e38f, 3e38f}, {3e38f, 0, 3e38f, 0}, {0, 3e38f}}, texture.get());
  for (const FillerCall& call : calls()) {
    for (const SWTriFixedVertex& vertex : call.vertices) {
      // The distance from -3e38 to 3e38 is beyond the range of a float, so interpolation along
      // such an edge can produce infinity or NaN. The fixed-point positions must still end up
      // within the screen, its far lines at 100 included.
      EXPECT_TRUE(vertex.x >= 0 && vertex.x <= 100 << 16 && vertex.y >= 0 && vertex.y <= 100 << 16);
    }
  }
}

}  // namespace
}  // namespace Lark
