// BltMatrix and BltTrianglesTex of memory images: the quad and triangles
// they hand to the software rasteriser, and the pixels that come of them.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/graphics/draw_test_images.h"
#include "framework/graphics/memory_image.h"
#include "framework/matrix3.h"
#include "framework/swtri/sw_tri_table.h"
#include "framework/swtri/sw_tri_test_support.h"

namespace Lark {
namespace {

using test::Filled;
using test::ImageOf;
using test::PixelAt;
using test::Pixels;

const Rect everywhere(-100, -100, 1000, 1000);

// Texel (i, j) of a 4 x 4 source: opaque, its position in red and green.
std::unique_ptr<MemoryImage> Numbered() {
  std::vector<std::uint32_t> texels;
  for (std::uint32_t j = 0; j < 4; ++j) {
    for (std::uint32_t i = 0; i < 4; ++i) texels.push_back(0xFF000000 | i << 16 | j << 8 | 0x80);
  }
  return ImageOf(4, 4, texels);
}

TEST(MemoryImageMatrix, IdentityPlacesTheQuadAroundThePoint) {
  SWTriInitTable();
  auto source = Numbered();
  auto dest = Filled(20, 20, 0x00000000);
  dest->BltMatrix(source.get(), 10.5f, 10.5f, Matrix3(), everywhere, Color::White, 0, Rect(0, 0, 4, 4), false);
  // Corners (8, 8) and (12, 12): each texel lands on one pixel.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool drawn = x >= 8 && x < 12 && y >= 8 && y < 12;
      const std::uint32_t expected =
          drawn ? 0xFF000080 | static_cast<std::uint32_t>(x - 8) << 16 | static_cast<std::uint32_t>(y - 8) << 8 : 0;
      ASSERT_EQ(PixelAt(*dest, x, y), expected) << x << "," << y;
    }
  }
}

TEST(MemoryImageMatrix, AQuadCoveringTheImageFillsItUpToTheLastColumnAndRow) {
  SWTriInitTable();
  auto source = Filled(4, 3, 0xFF123456);
  auto dest = Filled(4, 3, 0x00000000);
  // The clip reaches past the image and is cut to it.
  dest->BltMatrix(source.get(), 2.5f, 2.0f, Matrix3(), everywhere, Color::White, 0, Rect(0, 0, 4, 3), false);
  EXPECT_EQ(Pixels(*dest), std::vector<std::uint32_t>(12, 0xFF123456));
}

TEST(MemoryImageMatrix, ScaledAndTranslatedQuadsSampleTheSourceRectangle) {
  SWTriInitTable();
  auto source = Numbered();
  auto dest = Filled(8, 4, 0x00000000);
  Matrix3 matrix;
  matrix.Scale(2, 2);
  // Source columns 2..3, rows 1..2, twice as large, its centre at (4, 2).
  dest->BltMatrix(source.get(), 4.5f, 2.5f, matrix, everywhere, Color::White, 0, Rect(2, 1, 2, 2), false);
  EXPECT_EQ(PixelAt(*dest, 2, 0), 0xFF020180u);
  EXPECT_EQ(PixelAt(*dest, 3, 1), 0xFF020180u);
  EXPECT_EQ(PixelAt(*dest, 4, 1), 0xFF030180u);
  EXPECT_EQ(PixelAt(*dest, 5, 3), 0xFF030280u);
  EXPECT_EQ(PixelAt(*dest, 1, 1), 0u);
  EXPECT_EQ(PixelAt(*dest, 6, 1), 0u);
}

TEST(MemoryImageMatrix, AdditiveDrawsNothingButCountsTheChange) {
  SWTriInitTable();
  auto source = Filled(4, 4, 0xFFFFFFFF);
  auto dest = Filled(8, 8, 0xFF000000);
  const std::uint32_t count = dest->mChangeCount;
  dest->BltMatrix(source.get(), 4, 4, Matrix3(), everywhere, Color::White, 1, Rect(0, 0, 4, 4), false);
  const TriVertex triangle[3] = {{0, 0}, {8, 0}, {0, 8}};
  dest->BltTrianglesTex(source.get(), triangle, 1, everywhere, Color::White, 1, 0, 0, false);
  EXPECT_EQ(Pixels(*dest), std::vector<std::uint32_t>(64, 0xFF000000));
  EXPECT_EQ(dest->mChangeCount, count + 2);
}

// A store of weight 0 (a colour of alpha 0) turns an opaque pixel to alpha
// 254: the flags must say so, or the next blit copies runs as if the image
// were still opaque. Opaque stores keep an opaque image's flags.
TEST(MemoryImageMatrix, DrawingKeepsTheAlphaFlagsTrue) {
  SWTriInitTable();
  auto texture = Filled(4, 4, 0xFFFFFFFF);
  auto over = Filled(2, 2, 0x80102030);
  const TriVertex triangles[6] = {{0, 0}, {4, 0}, {0, 4}, {4, 0}, {4, 4}, {0, 4}};
  const std::function<void(MemoryImage&, const Color&)> draws[] = {
      [&](MemoryImage& dest, const Color& color) {
        dest.BltMatrix(texture.get(), 2, 2, Matrix3(), everywhere, color, 0, Rect(0, 0, 4, 4), false);
      },
      [&](MemoryImage& dest, const Color& color) {
        dest.BltTrianglesTex(texture.get(), triangles, 2, everywhere, color, 0, 0, 0, false);
      },
  };
  for (const auto& draw : draws) {
    auto dest = Filled(4, 4, 0xFF643219);
    draw(*dest, Color::White);
    EXPECT_FALSE(dest->HasAlpha || dest->HasTrans);
    draw(*dest, Color(255, 255, 255, 0));
    ASSERT_EQ(PixelAt(*dest, 1, 1), 0xFEFEFEFEu);
    // The same pixels, with flags scanned from them.
    auto scanned = ImageOf(4, 4, Pixels(*dest));
    dest->Blt(over.get(), 1, 1, Rect(0, 0, 2, 2), Color::White, 0);
    scanned->Blt(over.get(), 1, 1, Rect(0, 0, 2, 2), Color::White, 0);
    EXPECT_EQ(Pixels(*dest), Pixels(*scanned));
  }
}

using MemoryImageMatrixCalls = test::RecordingTable;

TEST_F(MemoryImageMatrixCalls, ImagesForcedOpaqueDrawInThe888Group) {
  auto source = Filled(4, 4, 0xFFFFFFFF);
  auto dest = Filled(8, 8, 0xFF000000);
  const TriVertex triangle[3] = {{0, 0}, {8, 0}, {0, 8}};
  // The quad's two triangles and the one triangle, all through one entry.
  auto draw = [&]() -> std::size_t {
    calls().clear();
    dest->BltMatrix(source.get(), 4, 4, Matrix3(), everywhere, Color::White, 0, Rect(0, 0, 4, 4), false);
    dest->BltTrianglesTex(source.get(), triangle, 1, everywhere, Color::White, 0, 0, 0, false);
    if (calls().size() != 3 || calls()[0].index != calls()[2].index) return 999;
    return calls()[0].index;
  };
  EXPECT_EQ(draw(), 16u);
  dest->ForceAlphaFlags(false, false);
  EXPECT_EQ(draw(), 0x20u + 16);
  dest->ForceAlphaFlags(true, false);
  EXPECT_EQ(draw(), 16u);
}

TEST_F(MemoryImageMatrixCalls, TrianglesOfAnAtlasViewAreMappedIntoTheAtlas) {
  auto atlas = boost::make_shared<MemoryImage>(nullptr);
  const std::vector<std::uint32_t> texels(128 * 128, 0xFF000000);
  atlas->SetBits(texels.data(), 128, 128, true);
  MemoryImage view(nullptr);
  view.set_atlas(atlas, Rect(64, 0, 32, 32));
  auto dest = Filled(8, 8, 0xFF000000);
  TriVertex triangle[3] = {{0, 0}, {4, 0}, {0, 4}};
  triangle[1].u = 1;
  triangle[2].v = 1;
  dest->BltTrianglesTex(&view, triangle, 1, everywhere, Color::White, 0, 1, 2, false);
  ASSERT_EQ(calls().size(), 1u);
  const test::FillerCall& call = calls()[0];
  EXPECT_EQ(call.texture.bits, atlas->GetBits());
  EXPECT_EQ(call.texture.width, 128);
  // u = 0 -> 0.5, u = 1 -> 0.75 of 128 texels; v = 1 -> 0.25.
  EXPECT_EQ(call.vertices[0].u, 64 << 16);
  EXPECT_EQ(call.vertices[1].u, 96 << 16);
  EXPECT_EQ(call.vertices[2].v, 32 << 16);
  // Moved by (tx, ty).
  EXPECT_EQ(call.vertices[0].x, 1 << 16);
  EXPECT_EQ(call.vertices[0].y, 2 << 16);
}

TEST_F(MemoryImageMatrixCalls, VertexColoursAreOnWhenAnyColourIsNotZero) {
  auto texture = Filled(2, 2, 0xFFFFFFFF);
  auto dest = Filled(8, 8, 0xFF000000);
  TriVertex triangles[6] = {{0, 0}, {8, 0}, {0, 8}, {0, 0}, {8, 0}, {0, 8}};
  triangles[4].color = 0x01000000;
  dest->BltTrianglesTex(texture.get(), triangles, 2, everywhere, Color::White, 0, 0, 0, false);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].index, SWTriMode::Textured);
  EXPECT_EQ(calls()[1].index, SWTriMode::Textured | SWTriMode::VertexColors);
  EXPECT_EQ(calls()[1].vertices[1].a, 1 << 16);
  // A texture whose root is not a memory image draws untextured.
  calls().clear();
  Image plain;
  dest->BltTrianglesTex(&plain, triangles + 3, 1, everywhere, Color::White, 0, 0, 0, false);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].index, SWTriMode::VertexColors);
  // No texture, no triangles: nothing.
  calls().clear();
  dest->BltTrianglesTex(nullptr, triangles, 2, everywhere, Color::White, 0, 0, 0, false);
  dest->BltTrianglesTex(texture.get(), triangles, 0, everywhere, Color::White, 0, 0, 0, false);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace Lark
