// BltRotated of memory images.
#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <vector>

#include "framework/graphics/draw_test_images.h"
#include "framework/graphics/memory_image.h"

namespace Lark {
namespace {

using test::Filled;
using test::ImageOf;
using test::PixelAt;
using test::Pixels;

const Color rotate_white = Color::White;
// Far larger than the widest destination here (12 pixels), so the clip cuts nothing unless a test
// passes a rectangle of its own.
const Rect rotate_everywhere(0, 0, 1000, 1000);

TEST(MemoryImageRotate, AngleZeroLeavesTheEdgesOfTheSample) {
  // Columns 1 .. W - 2 and rows 0 .. H - 2 of a 4 x 3 source at (2, 1); the
  // weight 254 turns 255 into 253.
  auto source = Filled(4, 3, 0xFFFFFFFF);
  auto dest = Filled(8, 5, 0xFF000000);
  dest->BltRotated(source.get(), 2, 1, Rect(0, 0, 4, 3), rotate_everywhere, rotate_white, 0, 0, 0, 0);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool drawn = x >= 3 && x <= 4 && y >= 1 && y <= 2;
      EXPECT_EQ(PixelAt(*dest, x, y), drawn ? 0xFFFDFDFD : 0xFF000000) << x << "," << y;
    }
  }
}

TEST(MemoryImageRotate, SamplesOverThePixel) {
  struct Case {
    std::uint32_t source;
    Color color;
    int mode;
    std::uint32_t dest;
    std::uint32_t result;
  };
  for (const Case& c : {
           // Weight (254 * 128) >> 8 = 127: the pixel joins the opaque black.
           Case{0xFFFFFFFF, Color(255, 255, 255, 128), 0, 0xFF000000, 0xFF7E7E7E},
           // A translucent sample alone over a transparent pixel: coverage
           // 256 - 129 = 127, colour 255 * 127 / 127, alpha 127 - 1.
           Case{0x80FFFFFF, rotate_white, 0, 0x00000000, 0x7EFFFFFF},
           // Additive: (100 * 254) >> 8 = 99 added; a colour scales it by
           // C * alpha / 255 / 256.
           Case{0xFF646464, rotate_white, 1, 0x4D0A0A0A, 0x4D6D6D6D},
           Case{0xFF646464, Color(255, 255, 255, 128), 1, 0x4D0A0A0A, 0x4D3B3B3B},
           Case{0xFF646464, rotate_white, 3, 0x4D0A0A0A, 0x4D6D6D6D},
       }) {
    auto source = Filled(3, 2, c.source);
    auto dest = Filled(1, 1, c.dest);
    // With the edges dropped, a 3 x 2 source keeps only column 1 of row 0; drawing at x = -1 puts
    // that sample on the single destination pixel, so each case checks exactly one blend. The
    // additive cases also show the destination's alpha, 0x4D, left alone.
    dest->BltRotated(source.get(), -1, 0, Rect(0, 0, 3, 2), rotate_everywhere, c.color, c.mode, 0, 0, 0);
    EXPECT_EQ(Pixels(*dest), std::vector<std::uint32_t>{c.result}) << std::hex << c.source << " " << c.mode;
  }
}

TEST(MemoryImageRotate, HalfATurnAboutTheCentre) {
  std::vector<std::uint32_t> pixels(64);
  // Each row of 8 has red in columns 0 to 3 and blue in 4 to 7.
  for (int i = 0; i < 64; ++i) pixels[static_cast<std::size_t>(i)] = i % 8 < 4 ? 0xFFFF0000 : 0xFF0000FF;
  auto source = ImageOf(8, 8, pixels);
  auto dest = Filled(8, 8, 0xFF000000);
  dest->BltRotated(source.get(), 0, 0, Rect(0, 0, 8, 8), rotate_everywhere, rotate_white, 0, std::numbers::pi, 4, 4);
  // The red left half is now on the right.
  EXPECT_EQ(PixelAt(*dest, 2, 4) & 0xFFFF00FF, 0xFF0000FDu);
  // Columns 2 and 5 stand clear of the seam between 3 and 4 and of the outer edges, so each shows
  // one pure colour at 253. The mask leaves green out of the comparison.
  EXPECT_EQ(PixelAt(*dest, 5, 4) & 0xFFFF00FF, 0xFFFD0000u);
}

TEST(MemoryImageRotate, ACelSamplesItsOwnRows) {
  std::vector<std::uint32_t> pixels(4 * 6, 0xFFFF0000);
  // The first 12 values are rows 0 to 2 in red, the rest rows 3 to 5 in green. A sample taken from
  // the wrong cel would show up as red.
  std::fill(pixels.begin() + 12, pixels.end(), 0xFF00FF00);
  auto sheet = ImageOf(4, 6, pixels);
  auto dest = Filled(4, 3, 0xFF000000);
  dest->BltRotated(sheet.get(), 0, 0, Rect(0, 3, 4, 3), rotate_everywhere, rotate_white, 0, 0, 0, 0);
  EXPECT_EQ(PixelAt(*dest, 1, 0), 0xFF00FD00u);
  EXPECT_EQ(PixelAt(*dest, 2, 1), 0xFF00FD00u);
}

TEST(MemoryImageRotate, NothingToDrawLeavesTheChangeCount) {
  auto source = Filled(4, 4, 0xFFFFFFFF);
  auto dest = Filled(8, 8, 0xFF000000);
  const std::uint32_t count = dest->mChangeCount;
  // Turned about its centre (2, 2), the square reaches at most 2 * 1.42 = 2.83 pixels from it, so
  // nothing gets as far as the clip at 6.
  dest->BltRotated(source.get(), 0, 0, Rect(0, 0, 4, 4), Rect(6, 6, 2, 2), rotate_white, 0, 0.3, 2, 2);
  // This source rectangle starts at column 4, just past the last column of the image.
  dest->BltRotated(source.get(), 0, 0, Rect(4, 0, 4, 4), rotate_everywhere, rotate_white, 0, 0.3, 2, 2);
  dest->BltRotated(source.get(), 20, 0, Rect(0, 0, 4, 4), rotate_everywhere, rotate_white, 0, 0, 0, 0);
  EXPECT_EQ(dest->mChangeCount, count);
}

TEST(MemoryImageRotate, ASourceCutOnTheLeftLandsWhereItWould) {
  std::vector<std::uint32_t> pixels(4 * 3);
  // Every pixel gets its own colour, so a shift by one pixel is noticed. The largest product, 11 *
  // 0x131719 = 0xD1FE13, still fits in 24 bits and leaves the alpha at 0xFF.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | static_cast<std::uint32_t>(i * 0x131719);
  auto source = ImageOf(4, 3, pixels);
  auto cut = Filled(12, 12, 0x00000000);
  auto inside = Filled(12, 12, 0x00000000);
  // Cutting 2 columns and 1 row must move the position from (5, 4) to (7, 5) and the centre from
  // (3, 2.5) to (1, 1.5). The turning point on the destination stays at (8, 6.5) in both calls.
  cut->BltRotated(source.get(), 5, 4, Rect(-2, -1, 6, 4), rotate_everywhere, rotate_white, 0, 0.3, 3, 2.5f);
  inside->BltRotated(source.get(), 7, 5, Rect(0, 0, 4, 3), rotate_everywhere, rotate_white, 0, 0.3, 1, 1.5f);
  EXPECT_EQ(Pixels(*cut), Pixels(*inside));
  // Two blank images would also be equal, so something must have been drawn.
  EXPECT_NE(Pixels(*cut), std::vector<std::uint32_t>(144, 0u));
}

TEST(MemoryImageRotate, PaletteSourcesDrawAsTheirPixels) {
  const std::vector<std::uint32_t> pixels = {0xFF112233, 0x80FF8000, 0x40102030, 0xFF112233, 0xC0405060,
                                             0x00000000, 0xFF778899, 0xFF112233, 0x80FF8000};
  auto palette = ImageOf(3, 3, pixels);
  // If this failed, both draws would start from plain pixels and the comparison would prove
  // nothing.
  ASSERT_TRUE(palette->Palletize());
  auto direct = ImageOf(3, 3, pixels);
  auto fromPalette = Filled(6, 6, 0x80202020);
  auto fromPixels = Filled(6, 6, 0x80202020);
  fromPalette->BltRotated(palette.get(), 1.5f, 1, Rect(0, 0, 3, 3), rotate_everywhere, rotate_white, 0, 0.7, 1.5f,
                          1.5f);
  fromPixels->BltRotated(direct.get(), 1.5f, 1, Rect(0, 0, 3, 3), rotate_everywhere, rotate_white, 0, 0.7, 1.5f, 1.5f);
  EXPECT_EQ(Pixels(*fromPalette), Pixels(*fromPixels));
  // Drawing reads through the palette and leaves the source in that form.
  EXPECT_NE(palette->mPalette, nullptr);
}

TEST(MemoryImageRotate, AnyTurnStaysInsideTheSourceAndTheClip) {
  // Read and written memory is checked by the sanitizers; the clip here.
  auto source = Filled(5, 7, 0xFFFFFFFF);
  // The range goes past a full turn (6.28) in both directions, so angles outside 0 to 2 pi are
  // covered as well.
  for (double angle = -7; angle < 7; angle += 0.37) {
    auto dest = Filled(9, 9, 0xFF000000);
    dest->BltRotated(source.get(), 1.3f, -2.6f, Rect(0, 0, 5, 7), Rect(1, 1, 6, 6), rotate_white, 0, angle, 2.5f, 3.5f);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        // The clip starts at 1 and is 6 wide, so its last column and row are 6. The 9 x 9
        // destination leaves a border on all four sides where a stray write shows.
        const bool outside = x < 1 || y < 1 || x > 6 || y > 6;
        if (outside) {
          EXPECT_EQ(PixelAt(*dest, x, y), 0xFF000000) << angle;
        }
      }
    }
  }
}

}  // namespace
}  // namespace Lark
