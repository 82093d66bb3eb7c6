// The fillers' colour operations and stores in each destination group, on
// single pixels and small textures.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/graphics/draw_test_images.h"
#include "framework/swtri/sw_tri_colour_ops.h"
#include "framework/swtri/sw_tri_draw_strip.h"
#include "framework/swtri/sw_tri_stores.h"
#include "framework/swtri/sw_tri_table.h"
#include "framework/swtri/sw_tri_test_support.h"

namespace Lark {
namespace {

using test::ColorRecord;
using test::DrawOnePixel;
using test::FixedAt;

const SWTriColor filler_white = ColorRecord(255, 255, 255, 255);

// A vertex record with the channels given in 16.16.
SWTriFixedVertex Shade(std::int32_t a, std::int32_t r, std::int32_t g, std::int32_t b) {
  SWTriFixedVertex vertex;
  vertex.a = a;
  vertex.r = r;
  vertex.g = g;
  vertex.b = b;
  return vertex;
}

// The 5- or 6-bit fields of a 16-bit pixel.
struct Fields {
  std::uint32_t r, g, b;
  friend bool operator==(const Fields&, const Fields&) = default;
};
Fields Of565(std::uint16_t p) { return {p >> 11u & 0x1Fu, (p >> 5u) & 0x3Fu, p & 0x1Fu}; }
Fields Of555(std::uint16_t p) { return {(p >> 10u) & 0x1Fu, (p >> 5u) & 0x1Fu, p & 0x1Fu}; }

TEST(SWTriFill8888, TexelsAndTheirAlphaTests) {
  struct Case {
    SWTriFiller* filler;
    std::uint32_t texel;
    std::uint32_t dest;
    std::uint32_t result;
  };
  const Case cases[] = {
      // Plain textured fillers store every texel opaque.
      {SWTriFill8888_T, 0x12345678, 0x00000000, 0xFF345678},
      {SWTriFill8888_TA, 0x08FFFFFF, 0xFF102030, 0xFF102030},  // alpha 8: untouched
      // Alpha 9: weight 9, source 255 * 9 >> 8 = 8, destination (d * 255 >> 8) * 247 / 256.
      {SWTriFill8888_TA, 0x09FFFFFF, 0xFF000000, 0xFF080808},
      {SWTriFill8888_TA, 0xEFFF0000, 0xFF0000FF, 0xFFEE0010},  // 239 blends
      {SWTriFill8888_TA, 0xF0804020, 0xFF0000FF, 0xFF804020},  // 240 stores the texel unweighted
      // Over alpha 0 with weight 128: alpha 127 and the source colour itself.
      {SWTriFill8888_TA, 0x80C80000, 0x00000000, 0x7FC80000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawOnePixel(c.filler, c.dest, c.texel, filler_white), c.result) << std::hex << c.texel << " " << c.dest;
  }
}

TEST(SWTriFill8888, BlendedStoreOverTheDestinationsAlpha) {
  // Over an opaque pixel the alpha stays 255 for every weight from 1 up.
  for (std::uint32_t k = 1; k < 240; ++k) {
    std::uint32_t d = 0xFF204060;
    swtri::Store8888::Blend(d, k, 0);
    ASSERT_EQ(d >> 24, 255u) << k;
  }
  // A draw colour of alpha 0 or 1 gives weight 0: a transparent pixel becomes
  // 0, an opaque one alpha 254 and each channel ((c * 255) >> 8) * 256 / 255.
  for (const std::int32_t alpha : {0, 1}) {
    const SWTriColor faint = ColorRecord(alpha, 255, 255, 255);
    EXPECT_EQ(DrawOnePixel(SWTriFill8888_TC, 0x00C8C8C8u, 0xFFFFFFFF, faint), 0u);
    EXPECT_EQ(DrawOnePixel(SWTriFill8888_TC, 0xFFC8C8C8u, 0xFFFFFFFF, faint), 0xFEC7C7C7u);
  }
  // A premultiplied source as bright as its weight over a transparent pixel
  // would come to 256: it saturates instead of wrapping to black.
  std::uint32_t d = 0;
  swtri::Store8888::Blend(d, 112, 0x707070);
  EXPECT_EQ(d, 0x6FFFFFFFu);
}

TEST(SWTriFill8888, VertexColours) {
  const SWTriColor unused = ColorRecord(0, 0, 0, 0);
  // Above 240.0 opaque, exactly 240.0 blends with weight 240, 8.0 leaves the pixel.
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_V, 0xFF000000u, 0, unused, Shade(0xF00001, 0xFF0000, 0x800000, 0x10000)),
            0xFFFF8001u);
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_V, 0xFF000000u, 0, unused, Shade(0xF00000, 0xFF0000, 0x800000, 0x10000)),
            0xFFEF7800u);
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_V, 0x12345678u, 0, unused, Shade(0x80000, 0xFF0000, 0, 0)), 0x12345678u);
  // Red and green keep their fractions in the source term, blue does not.
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_V, 0xFF000000u, 0, unused, Shade(0x90000, 0x1CFFFF, 0x1CFFFF, 0x1CFFFF)),
            0xFF010100u);
  // A channel rounded below a vertex's 0 counts as 0, not as a huge value.
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_V, 0x12345678u, 0, unused, Shade(-3, -3, -3, -3)), 0x12345678u);
}

TEST(SWTriFill8888, ModulatedTexels) {
  // TVC: opaque white vertices and draw colour white with alpha 128 give
  // w = 127 and weight 126: the draw colour counts once.
  const SWTriFixedVertex opaqueWhite = Shade(0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000);
  const std::uint32_t half =
      DrawOnePixel(SWTriFill888_TVC, 0xFF000000u, 0xFFFFFFFF, ColorRecord(128, 255, 255, 255), opaqueWhite);
  EXPECT_EQ(half, 0xFF000000u | 0x010101u * ((((255u * 254u) >> 8) * 126u) >> 8));
  // TC modulates by the colour, TV by the vertex colour; both opaque here.
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_TC, 0u, 0xFF808080, ColorRecord(255, 255, 128, 0)), 0xFF7F4000u);
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_TV, 0u, 0xFF808080, filler_white, Shade(0xFF0000, 0xFF0000, 0x800000, 0)),
            0xFF7F4000u);
  // TAC: weight (ca * ta) >> 8.
  EXPECT_EQ(DrawOnePixel(SWTriFill8888_TAC, 0xFF000000u, 0x80FFFFFF, ColorRecord(255, 255, 255, 255)), 0xFF7E7E7Eu);
}

TEST(SWTriFill8888, OutOfTheTextureReadsTransparentBlack) {
  // u = 1.0 of a 1 x 1 texture is texel 1, outside; so are negative positions.
  for (const std::int32_t u : {1 << 16, -1}) {
    EXPECT_EQ(DrawOnePixel(SWTriFill8888_T, 0x12345678u, 0xFFFFFFFF, filler_white, FixedAt(0, 0, 0, u, 0)),
              0xFF000000u);
    EXPECT_EQ(DrawOnePixel(SWTriFill8888_TA, 0x12345678u, 0xFFFFFFFF, filler_white, FixedAt(0, 0, 0, u, 0)),
              0x12345678u);
  }
}

// Draws pixel (0, 0) of a 3 x 1 destination through a bilinear filler with
// the sample point at (u, v) texels of `texels`.
std::uint32_t Bilinear(SWTriFiller* filler, const std::vector<std::uint32_t>& texels, int width, double u, double v,
                       std::uint32_t dest) {
  SWTriTexture texture;
  texture.bits = texels.data();
  texture.width = width;
  texture.height = static_cast<std::int32_t>(texels.size()) / width;
  texture.texelCount = static_cast<std::int32_t>(texels.size());
  const auto fu = static_cast<std::int32_t>(u * 65536);
  const auto fv = static_cast<std::int32_t>(v * 65536);
  const SWTriFixedVertex triangle[3] = {FixedAt(0, 0, 0, fu, fv), FixedAt(1, 0, 0, fu, fv), FixedAt(0, 1, 0, fu, fv)};
  std::uint32_t pixel = dest;
  filler(triangle, &pixel, 4, &texture, &filler_white);
  return pixel;
}

TEST(SWTriFill8888, BilinearSamples) {
  const std::vector<std::uint32_t> opaqueWhite(4, 0xFFFFFFFF);
  // At a texel centre the weights come to 254; between four, to 252.
  EXPECT_EQ(Bilinear(SWTriFill8888_TL, opaqueWhite, 2, 0.5, 0.5, 0), 0xFFFDFDFDu);
  EXPECT_EQ(Bilinear(SWTriFill8888_TL, opaqueWhite, 2, 1.0, 1.0, 0), 0xFFFBFBFBu);
  // Such samples count as opaque in TAL.
  EXPECT_EQ(Bilinear(SWTriFill8888_TAL, opaqueWhite, 2, 1.0, 1.0, 0), 0xFFFBFBFBu);
  // At u = 0 of row 1 half the weight goes to the last texel of row 0.
  const std::vector<std::uint32_t> rows{0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
  EXPECT_EQ(Bilinear(SWTriFill8888_TL, rows, 2, 0.0, 1.5, 0), 0xFF7E007Eu);
  // On row 0 the left neighbour is outside: half the weight is lost.
  const std::vector<std::uint32_t> single{0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_EQ(Bilinear(SWTriFill8888_TAL, single, 2, 0.0, 0.5, 0xFF000000), 0xFF7E7E7Eu);
}

TEST(SWTriFill888, BlendIgnoresTheDestinationsAlpha) {
  // Alpha 0, red 32, green 64, blue 128 under red at weight 128.
  EXPECT_EQ(DrawOnePixel(SWTriFill888_V, 0x00204080u, 0, filler_white, Shade(0x800000, 0xFF0000, 0, 0)), 0xFF8E1F3Fu);
  // A colour alpha of 0 gives weight 0: each channel times 255/256, opaque.
  EXPECT_EQ(DrawOnePixel(SWTriFill888_TC, 0x00FFFFFFu, 0xFFFFFFFF, ColorRecord(0, 255, 255, 255)), 0xFFFEFEFEu);
  // Thresholds as in the 0x8888 group; untouched pixels keep their alpha.
  EXPECT_EQ(DrawOnePixel(SWTriFill888_TA, 0x12345678u, 0x08FFFFFF, filler_white), 0x12345678u);
  EXPECT_EQ(DrawOnePixel(SWTriFill888_TA, 0x00000000u, 0xF0804020, filler_white), 0xFF804020u);
  EXPECT_EQ(DrawOnePixel(SWTriFill888_V, 0x12345678u, 0, filler_white, Shade(0x80000, 0xFF0000, 0, 0)), 0x12345678u);
  EXPECT_EQ(DrawOnePixel(SWTriFill888_V, 0x00000000u, 0, filler_white, Shade(0xF00001, 0xFF0000, 0, 0)), 0xFFFF0000u);
  // The packed destination term equals the per-channel formula.
  for (std::uint32_t k = 0; k < 240; k += 7) {
    std::uint32_t d = 0x55A3C81F;
    swtri::Store888::Blend(d, k, 0);
    const auto term = [&](std::uint32_t c) { return (c * (255 - k)) >> 8; };
    ASSERT_EQ(d, 0xFF000000u | term(0xA3) << 16 | term(0xC8) << 8 | term(0x1F)) << k;
  }
}

TEST(SWTriFill565, OpaqueAndBlendedWords) {
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill565_T, 0, 0x00FFFFFF, filler_white), 0xFFFF);
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill565_T, 0, 0xFF808080, filler_white), 0x8410);
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill565_T, 0, 0x40123456, filler_white), 0x11AA);
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill565_T, 0x1234, 0x00000000, filler_white, FixedAt(0, 0, 0, 1 << 16)),
            0x0000);  // outside the texture: black
  struct Case {
    std::uint32_t texel;
    std::uint16_t dest;
    Fields result;
  };
  const Case cases[] = {
      {0xEFFFFFFF, 0x0000, {29, 59, 29}},  {0xF0FFFFFF, 0x0000, {31, 63, 31}}, {0x80FFFFFF, 0x0000, {15, 31, 15}},
      {0x08FFFFFF, 0x1234, Of565(0x1234)}, {0x80000000, 0xFFFF, {14, 29, 14}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Of565(DrawOnePixel(SWTriFill565_TA, c.dest, c.texel, filler_white)), c.result) << std::hex << c.texel;
  }
  // Vertex alpha exactly 240.0 blends with n = 1.
  EXPECT_EQ(Of565(DrawOnePixel<std::uint16_t>(SWTriFill565_V, 0, 0, filler_white,
                                              Shade(0xF00000, 0xFF0000, 0xFF0000, 0xFF0000))),
            (Fields{29, 59, 29}));
  // Weight 0 still fades by 31/32.
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill565_TC, 0xFFFF, 0xFFFFFFFF, ColorRecord(0, 255, 255, 255)), 0xF7BE);
}

TEST(SWTriFill555, OpaqueAndBlendedWords) {
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_T, 0x8000, 0x00FFFFFF, filler_white), 0x7FFF);
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_T, 0, 0xFF808080, filler_white), 0x4210);
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_T, 0, 0x40123456, filler_white), 0x08CA);
  EXPECT_EQ(Of555(DrawOnePixel<std::uint16_t>(SWTriFill555_TA, 0x8000, 0xEFFFFFFF, filler_white)),
            (Fields{29, 29, 29}));
  // Bit 15 goes with any store and stays when the pixel is left alone.
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_TA, 0x8000, 0xEFFFFFFF, filler_white) & 0x8000, 0);
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_TA, 0x8123, 0x08FFFFFF, filler_white), 0x8123);
  EXPECT_EQ(Of555(DrawOnePixel<std::uint16_t>(SWTriFill555_V, 0, 0, filler_white,
                                              Shade(0xF00000, 0xFF0000, 0xFF0000, 0xFF0000))),
            (Fields{29, 29, 29}));
  for (const std::uint16_t dest : {std::uint16_t{0x7FFF}, std::uint16_t{0xFFFF}}) {
    EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_TC, dest, 0xFFFFFFFF, ColorRecord(0, 255, 255, 255)), 0x7BDE);
    EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_TA, dest, 0x80000000, filler_white), 0x39CE);
  }
  EXPECT_EQ(DrawOnePixel<std::uint16_t>(SWTriFill555_TA, 0, 0x80FFFFFF, filler_white), 0x3DEF);
}

TEST(SWTriFill16, NoFieldCarriesIntoTheNext) {
  // Every weight that blends, the brightest source and destination.
  for (std::uint32_t k = 0; k < 240; ++k) {
    std::uint16_t d565 = 0xFFFF;
    swtri::Store565::Blend(d565, k, swtri::TimesK(0xFFFFFF, k));
    const Fields f565 = Of565(d565);
    ASSERT_TRUE(f565.r <= 30 && f565.g <= 62 && f565.b <= 30) << k;
    std::uint16_t d555 = 0xFFFF;
    swtri::Store555::Blend(d555, k, swtri::TimesK(0xFFFFFF, k));
    const Fields f555 = Of555(d555);
    ASSERT_TRUE(f555.r <= 30 && f555.g <= 30 && f555.b <= 30 && (d555 & 0x8000) == 0) << k;
  }
}

TEST(SWTriFill16, RowsOfAnOddPitch) {
  // Pitch 7 bytes: rows lie 6 bytes (3 pixels) apart.
  std::vector<std::uint16_t> pixels(12, 0);
  const SWTriVertex strip[4] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}};
  auto texture = test::Filled(1, 1, 0xFFFFFFFF);
  const Rect clip(0, 0, 3, 3);
  SWTriInitTable();
  SWTriDrawStrip(strip, 4, texture.get(), &Color::White, 0, &clip, pixels.data(), 7, sw_tri_format_565, false, false);
  EXPECT_EQ(pixels, (std::vector<std::uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                0, 0, 0}));
}

TEST(SWTriFillVC, EveryPieceOfAClippedTriangleIsColouredAlike) {
  SWTriInitTable();
  // The draw colour scales the vertex colours once in each fan piece: the
  // clipped triangle shows what the unclipped one shows inside the clip.
  const SWTriVertex triangle[3] = {{-6, -6, 0, 0, 0xFFFF0000}, {30, -2, 0, 0, 0xFF00FF00}, {-2, 30, 0, 0, 0xFF0000FF}};
  const Color color(200, 100, 50, 255);
  for (const std::int32_t format : {sw_tri_format_8888, sw_tri_format_888}) {
    std::vector<std::uint32_t> whole(16 * 16, 0xFF000000);
    std::vector<std::uint32_t> clipped(16 * 16, 0xFF000000);
    const Rect all(0, 0, 16, 16);
    const Rect part(3, 2, 9, 8);
    SWTriDrawStrip(triangle, 3, nullptr, &color, 0, &all, whole.data(), 64, format, false, true);
    SWTriDrawStrip(triangle, 3, nullptr, &color, 0, &part, clipped.data(), 64, format, false, true);
    int compared = 0;
    for (int y = 2; y < 10; ++y) {
      for (int x = 3; x < 12; ++x) {
        const std::uint32_t a = whole[static_cast<std::size_t>(y * 16 + x)];
        const std::uint32_t b = clipped[static_cast<std::size_t>(y * 16 + x)];
        // Interpolation from the clipped vertices may differ by a unit.
        for (const int shift : {0, 8, 16}) {
          ASSERT_NEAR(static_cast<int>((a >> shift) & 0xFF), static_cast<int>((b >> shift) & 0xFF), 1) << x << "," << y;
        }
        compared += a != 0xFF000000;
      }
    }
    EXPECT_EQ(compared, 72);
  }
}

}  // namespace
}  // namespace Lark
