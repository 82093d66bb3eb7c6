// Fills, clears, spans with coverage and lines of memory images.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/graphics/draw_test_images.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/pixel_array.h"

namespace Lark {
namespace {

using test::Filled;
using test::ImageOf;
using test::PixelAt;
using test::Pixels;

const Color full_white(255, 255, 255);
const Color full_red(255, 0, 0);

TEST(MemoryImageFill, OpaqueAndOver) {
  struct Case {
    std::uint32_t before;
    Color color;
    std::uint32_t after;
  };
  for (const Case& c : {
           Case{0xFF000000, Color(255, 0, 0, 255), 0xFFFF0000},      // stored exactly
           Case{0xFF000000, Color(255, 255, 255, 128), 0xFF7F7F7F},  // (255 * 128 + 0 * 128) >> 8
           Case{0x00000000, Color(255, 255, 255, 128), 0x80FEFEFE},  // alpha 128, (255 * 255 + 0 * 1) >> 8
           Case{0x00FFFFFF, Color(255, 255, 255, 128), 0x80FFFFFF},  // (255 * 255 + 255 * 1) >> 8
           Case{0x80123456, Color(255, 255, 255, 0), 0x80123456},    // alpha 0 keeps the pixel
           Case{0x00123456, Color(255, 255, 255, 0), 0x00000000},    // ... but a transparent one becomes 0
       }) {
    auto image = Filled(2, 1, c.before);
    image->FillRect(Rect(1, 0, 1, 1), c.color, 0);
    EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{c.before, c.after})) << std::hex << c.before;
  }
}

TEST(MemoryImageFill, RectanglesAreCutToTheImage) {
  auto image = Filled(3, 2, 0xFF000000);
  const std::uint32_t count = image->mChangeCount;
  image->FillRect(Rect(-5, 1, 7, 10), full_red, 0);
  EXPECT_EQ(Pixels(*image),
            (std::vector<std::uint32_t>{0xFF000000, 0xFF000000, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF000000}));
  image->FillRect(Rect(0x7FFFFFF0, 0, 0x7FFFFFFF, 1), full_red, 0);  // far off, and its right edge overflows an int
  image->ClearRect(Rect(2, -1, 5, 2));
  EXPECT_EQ(Pixels(*image),
            (std::vector<std::uint32_t>{0xFF000000, 0xFF000000, 0, 0xFFFF0000, 0xFFFF0000, 0xFF000000}));
  EXPECT_EQ(image->mChangeCount, count + 3);  // every fill counts, drawn or not
  image->Clear();
  EXPECT_EQ(Pixels(*image), std::vector<std::uint32_t>(6, 0u));
}

TEST(MemoryImageFill, DrawingKeepsTheAlphaFlagsTrue) {
  auto image = Filled(4, 1, 0xFF000000);
  ASSERT_FALSE(image->HasTrans || image->HasAlpha);
  image->FillRect(Rect(0, 0, 4, 1), Color(255, 255, 255, 128), 0);  // over opaque pixels: still opaque
  EXPECT_FALSE(image->HasTrans || image->HasAlpha);
  image->ClearRect(Rect(0, 0, 1, 1));
  EXPECT_TRUE(image->HasTrans);
  EXPECT_FALSE(image->HasAlpha);
  image->FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 0);  // the cleared pixel is now translucent
  EXPECT_TRUE(image->HasAlpha);

  auto forced = Filled(2, 1, 0xFF000000);
  forced->ForceAlphaFlags(false, false);
  forced->Clear();
  EXPECT_FALSE(forced->HasTrans);

  auto cleared = Filled(2, 1, 0xFF000000);
  cleared->Clear();
  EXPECT_TRUE(cleared->HasTrans);
}

TEST(MemoryImageFill, SpansWithCoverage) {
  auto image = Filled(4, 2, 0xFF000000);
  const std::uint8_t map[] = {255, 0, 127, 63, 255, 255, 255, 255};
  const Span spans[] = {{0, 0, 4}};
  image->FillScanLinesWithCoverage(spans, 1, full_white, 0, map, 0, 0, 4, 2);
  // Coverage 0 leaves its pixel; the next ones use their own bytes:
  // alpha (255 * (c + 1)) >> 8, then "over" the opaque black.
  EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFFFEFEFE, 0xFF000000, 0xFF7E7E7E, 0xFF3E3E3E, 0xFF000000,
                                                        0xFF000000, 0xFF000000, 0xFF000000}));
}

TEST(MemoryImageFill, SpansAreCutToTheImageAndTheMap) {
  auto image = Filled(4, 2, 0xFF000000);
  // A map two bytes wide and one row high at (1, 0); its bytes beyond are not its own.
  const std::uint8_t map[] = {255, 255, 7, 7, 7, 7};
  const Span spans[] = {{0, -3, 10}, {1, 0, 4}, {5, 0, 4}};
  image->FillScanLinesWithCoverage(spans, 3, full_white, 0, map, 1, 0, 2, 1);
  EXPECT_EQ(Pixels(*image), (std::vector<std::uint32_t>{0xFF000000, 0xFFFEFEFE, 0xFFFEFEFE, 0xFF000000, 0xFF000000,
                                                        0xFF000000, 0xFF000000, 0xFF000000}));
}

// The pixels of an 8 x 4 black image that differ from black after `draw`.
template <class Draw>
std::vector<std::pair<std::pair<int, int>, std::uint32_t>> Touched(Draw draw, std::uint32_t background = 0xFF000000) {
  auto image = Filled(8, 4, background);
  draw(*image);
  std::vector<std::pair<std::pair<int, int>, std::uint32_t>> touched;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (PixelAt(*image, x, y) != background) touched.push_back({{x, y}, PixelAt(*image, x, y)});
    }
  }
  return touched;
}

using Touches = std::vector<std::pair<std::pair<int, int>, std::uint32_t>>;

TEST(MemoryImageLines, AlignedLinesAreExactFills) {
  // (10.7, 5) to (3.2, 5) is x 3 .. 10 of row 5; here cut to the image.
  auto image = Filled(12, 6, 0xFF000000);
  image->DrawLine(10.7, 5, 3.2, 5, full_red, 0);
  image->DrawLine(1, 0.5, 1, 2.9, full_red, 1);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(PixelAt(*image, x, 5), x >= 3 && x <= 10 ? 0xFFFF0000 : 0xFF000000) << x;
  for (int y = 0; y < 5; ++y) EXPECT_EQ(PixelAt(*image, 1, y), y <= 2 ? 0xFFFF0000 : 0xFF000000) << y;
}

TEST(MemoryImageLines, TheWalkIsTheSameBothWays) {
  const Touches expected = {{{0, 0}, 0xFFFE0000}, {{1, 0}, 0xFFFE0000}, {{2, 1}, 0xFFFE0000}, {{3, 1}, 0xFFFE0000},
                            {{4, 1}, 0xFFFE0000}, {{5, 2}, 0xFFFE0000}, {{6, 2}, 0xFFFE0000}};
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLine(0, 0, 6, 2, full_red, 0); }), expected);
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLine(6, 2, 0, 0, full_red, 0); }), expected);
  // A diagonal writes 254 for 255.
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLine(0, 0, 2, 2, full_white, 0); }),
            (Touches{{{0, 0}, 0xFFFEFEFE}, {{1, 1}, 0xFFFEFEFE}, {{2, 2}, 0xFFFEFEFE}}));
}

TEST(MemoryImageLines, TranslucentAndAdditiveLinesAreOpaque) {
  // (255 * 128 + 128) >> 8 = 128, then (128 * 255 + 127) >> 8 = 127.
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLine(0, 0, 1, 1, Color(255, 0, 0, 128), 0); }, 0x00000000),
            (Touches{{{0, 0}, 0xFF7F0000}, {{1, 1}, 0xFF7F0000}}));
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLine(0, 0, 1, 1, Color(200, 200, 20, 255), 1); }, 0x80646464),
            (Touches{{{0, 0}, 0xFFFFFF78}, {{1, 1}, 0xFFFFFF78}}));
}

TEST(MemoryImageLines, AntiAliased) {
  // Weights 255 on the line and 127 / 128 between rows; white over black
  // gives (255 * w) >> 8.
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLineAA(0, 0, 4, 2, full_white, 0); }), (Touches{{{0, 0}, 0xFFFEFEFE},
                                                                                               {{1, 0}, 0xFF7E7E7E},
                                                                                               {{1, 1}, 0xFF7F7F7F},
                                                                                               {{2, 1}, 0xFFFEFEFE},
                                                                                               {{3, 1}, 0xFF7E7E7E},
                                                                                               {{3, 2}, 0xFF7F7F7F},
                                                                                               {{4, 2}, 0xFF7E7E7E}}));
  // Inside one pixel: start and end both draw it, with weight 240.
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLineAA(2.2, 3.3, 2.8, 3.9, full_white, 0); }),
            (Touches{{{2, 3}, 0xFFFEFEFE}}));
  // In the additive mode only the aligned lines, which are fills.
  EXPECT_TRUE(Touched([](MemoryImage& i) { i.DrawLineAA(0, 0, 4, 2, full_white, 1); }).empty());
  EXPECT_EQ(Touched([](MemoryImage& i) { i.DrawLineAA(0, 0, 1, 0, full_white, 1); }).size(), 2u);
}

TEST(MemoryImageLines, PixelsOutsideTheImageAreSkipped) {
  for (int mode : {0, 1}) {
    auto image = Filled(8, 4, 0xFF000000);
    image->DrawLine(-3, -3, 10, 10, full_white, mode);
    image->DrawLineAA(10, -2, -4, 5, full_white, 0);
    EXPECT_EQ(PixelAt(*image, 3, 3), mode == 0 ? 0xFFFEFEFE : 0xFFFFFFFF);
    EXPECT_EQ(image->GetBits()[8 * 4], pixel_guard);  // nothing written past the last row
    // Beyond any image: not drawn at all.
    const std::vector<std::uint32_t> before = Pixels(*image);
    image->DrawLine(1e300, 0, 2, 3, full_white, mode);
    image->DrawLine(2, 3, 0, std::nan(""), full_white, mode);
    EXPECT_EQ(Pixels(*image), before);
  }
}

}  // namespace
}  // namespace Lark
