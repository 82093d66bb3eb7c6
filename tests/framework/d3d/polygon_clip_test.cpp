/*
 * Checks vertex interpolation, the clipping of polygons against one edge or the whole unit square
 * of texture space, and the growth of the vertex list they pass through.
 */
#include "framework/d3d/polygon_clip.h"

#include <gtest/gtest.h>

namespace Lark {
namespace {

// Texture coordinates are the position divided by 100, so the unit square in u and v is 0 to 100
// in x and y.
D3DTLVertex At(float x, float y, std::uint32_t colour = 0xFF000000) {
  D3DTLVertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.u = x / 100;
  vertex.v = y / 100;
  vertex.diffuse = colour;
  return vertex;
}

TEST(PolygonClipTest, LerpTruncatesColourChannelsAndKeepsSpecular) {
  D3DTLVertex black = At(0, 0, 0xFF000000);
  black.specular = 0x12345678;
  const D3DTLVertex white = At(10, 20, 0xFFFFFFFF);
  const D3DTLVertex middle = LerpVertex(black, white, 0.5f);
  // Halfway from 0 to 255 is 127.5, cut to 0x7F; alpha is 0xFF at both ends and stays so.
  EXPECT_EQ(middle.diffuse, 0xFF7F7F7Fu);
  EXPECT_EQ(middle.specular, 0x12345678u);
  EXPECT_FLOAT_EQ(middle.x, 5);
  EXPECT_FLOAT_EQ(middle.v, 0.1f);
}

TEST(PolygonClipTest, InsideTriangleComesBackStartingWithItsFirstVertex) {
  VertexList<D3DTLVertex> in;
  in.push_back(At(10, 10));
  in.push_back(At(50, 10));
  in.push_back(At(10, 50));
  VertexList<D3DTLVertex> out;
  ClipEdges(in, ClipCoord::x, 0.0f, true, out);
  ASSERT_EQ(out.size(), 3);
  EXPECT_FLOAT_EQ(out[0].x, 10);
  EXPECT_FLOAT_EQ(out[1].x, 50);
}

TEST(PolygonClipTest, OneCornerPastAnEdgeGivesAQuadrilateral) {
  VertexList<D3DTLVertex> in;
  in.push_back(At(10, 10));
  in.push_back(At(150, 10));
  in.push_back(At(10, 50));
  VertexList<D3DTLVertex> out;
  ClipEdges(in, ClipCoord::x, 100.0f, false, out);
  // The corner at x = 150 gives way to two points on x = 100, at y = 10 and about y = 24.3, so
  // three corners become four.
  ASSERT_EQ(out.size(), 4);
  for (int i = 0; i < out.size(); ++i) EXPECT_LE(out[i].x, 100.0f);
}

TEST(PolygonClipTest, UnitSquareClipKeepsTextureSpaceInside) {
  VertexList<D3DTLVertex> list;
  // The long side runs along u + v = 2 and touches (1, 1), so the triangle covers the whole unit
  // square.
  list.push_back(At(-50, -50));
  list.push_back(At(250, -50));
  list.push_back(At(-50, 250));
  ClipPolygonToUnitSquare(list);
  ASSERT_GE(list.size(), 3);
  for (int i = 0; i < list.size(); ++i) {
    EXPECT_GE(list[i].u, 0.0f);
    EXPECT_LE(list[i].u, 1.0f);
    EXPECT_GE(list[i].v, 0.0f);
    EXPECT_LE(list[i].v, 1.0f);
  }
}

TEST(PolygonClipTest, ListsGrowPastTheirInsideRoom) {
  VertexList<D3DVertex> list;
  for (int i = 0; i < 250; ++i) {
    D3DVertex vertex;
    vertex.x = static_cast<float>(i);
    list.push_back(vertex);
  }
  ASSERT_EQ(list.size(), 250);
  EXPECT_FLOAT_EQ(list[0].x, 0);
  EXPECT_FLOAT_EQ(list[249].x, 249);
}

}  // namespace
}  // namespace Lark
