// The division-free "over" weights against the integer formulas they stand for.
#include "framework/graphics/pixel_blend.h"

#include <gtest/gtest.h>

namespace Lark::pixel {
namespace {

TEST(PixelBlend, OverWeightsMatchTheDivisionsForEveryAlphaPair) {
  for (std::uint32_t da = 0; da < 256; ++da) {
    for (std::uint32_t a = 0; a < 256; ++a) {
      const std::uint32_t ra = da + (255 - da) * a / 255;
      const OverWeights w = Over(da, a);
      ASSERT_EQ(w.ra, ra) << da << " " << a;
      if (ra == 0) {
        ASSERT_EQ(w.ws + w.wd, 0u);  // transparent under alpha 0: the pixel becomes 0
        continue;
      }
      ASSERT_EQ(w.ws, a * 255 / ra) << da << " " << a;
      ASSERT_LE(w.ws, 256u);
      ASSERT_EQ(w.wd, 256 - w.ws);
    }
  }
}

TEST(PixelBlend, Mixes) {
  const OverWeights half = Over(255, 128);  // ws = wd = 128
  EXPECT_EQ(MixFill(0xFF000000, 0x00FFFFFF, half), 0xFF7F7F7Fu);
  // The blits' blue is truncated twice: 3 * 128 >> 8 + 3 * 128 >> 8 = 2, not 3.
  EXPECT_EQ(MixBlit(0xFF030303, 0xFF030303, 128, 128, 255), 0xFF030302u);
  EXPECT_EQ(OverSource(0x00000000, 0xFFFF0000), 0xFFFE0000u);
  EXPECT_EQ(OverSource(0x12345678, 0x00FFFFFF), 0x12345678u);
}

}  // namespace
}  // namespace Lark::pixel
