/*
 * Checks the YUV to RGB lookup tables against their formulas, then the converter on tiny pictures.
 * The table test goes through the whole range of each table. The conversion tests cover the four
 * write modes on grey input and one strongly coloured pair of pixels.
 */
#include "platform/theora/yuv_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace nurax::platform {
namespace {

TEST(YuvTables, OffsetsRoundTheirFactorsAndTheClampTableScalesLuma) {
  const YuvTables& t = yuv_tables();
  for (int i = 0; i < 256; ++i) {
    const auto at = static_cast<std::size_t>(i);
    EXPECT_NEAR(t.vr[at], 1.371 * (i - 128), 0.6) << i;  // the factors are rounded to 16.16
    EXPECT_NEAR(t.ub[at], 1.734 * (i - 128), 0.6) << i;
    // ug and vg stay in 16.16 fixed point. For neutral chroma, i = 128, vg is 0 and ug is 32768,
    // half of 65536, which is left over for rounding.
    EXPECT_EQ(t.ug[at], 2850560 - 22014 * i);
    EXPECT_EQ(t.vg[at], 5858944 - 45773 * i);
  }
  // The index is luma with a chroma offset already added, so it can lie outside 0 to 255.
  for (int j = YuvTables::clamp_first; j <= YuvTables::clamp_last; ++j) {
    const double expected = std::clamp(1.164 * (j - 16), 0.0, 255.0);
    EXPECT_NEAR(t.clamp(j), expected, 0.51) << j;
  }
  EXPECT_EQ(t.clamp(16), 0);
  EXPECT_EQ(t.clamp(235), 255);
  EXPECT_EQ(&t, &yuv_tables());
}

// A 3 x 2 picture of grey luma values: odd width, one chroma pair per two pixels.
struct Grey {
  std::uint8_t y[6] = {16, 126, 235, 16, 126, 235};
  std::uint8_t u[2] = {128, 128};
  std::uint8_t v[2] = {128, 128};
  // The planes point into this object, which has to outlive them.
  YuvPlanes planes() const {
    YuvPlanes p;
    p.y = y;
    p.u = u;
    p.v = v;
    p.y_stride = 3;
    p.u_stride = 0;  // both rows share the chroma row
    p.v_stride = 0;
    return p;
  }
};

TEST(YuvConvert, EachModeWritesItsBytesOnly) {
  const Grey grey;
  // A spare pixel at each row's end catches writes past the width.
  constexpr std::uint32_t fill = 0x11223344;
  struct Case {
    YuvWrite write;
    std::uint32_t black, mid, white;
  } cases[] = {
      {YuvWrite::colour, 0x11000000, 0x11808080, 0x11FFFFFF},
      {YuvWrite::alpha, 0x00223344, 0x80223344, 0xFF223344},
      {YuvWrite::opaque_colour, 0xFF000000, 0xFF808080, 0xFFFFFFFF},
      {YuvWrite::white_alpha, 0x00FFFFFF, 0x80FFFFFF, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    std::uint32_t pixels[8];
    std::fill_n(pixels, 8, fill);
    // The stride is 16 bytes, four pixels, while the width is three, so the fourth pixel of each
    // row must keep the fill. The fill's four bytes all differ, which shows exactly which bytes a
    // mode left alone.
    convert_yuv(grey.planes(), 3, 2, reinterpret_cast<std::uint8_t*>(pixels), 16, c.write);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(pixels[row * 4 + 0], c.black) << static_cast<int>(c.write);
      EXPECT_EQ(pixels[row * 4 + 1], c.mid) << static_cast<int>(c.write);
      EXPECT_EQ(pixels[row * 4 + 2], c.white) << static_cast<int>(c.write);
      EXPECT_EQ(pixels[row * 4 + 3], fill);
    }
  }
}

TEST(YuvConvert, ChromaGivesTheColours) {
  // Pure red in studio range: Y 81, U 90, V 240.
  const std::uint8_t y[2] = {81, 81};
  const std::uint8_t u[1] = {90};
  const std::uint8_t v[1] = {240};
  YuvPlanes planes;
  planes.y = y;
  planes.u = u;
  planes.v = v;
  std::uint8_t out[8] = {};
  // Red: 81 + 1.371 * 112 is about 235, which the clamp table turns into 255. Blue: 81 - 1.734 *
  // 38 is about 15, below 16, so 0. Green comes to about 16, also 0.
  convert_yuv(planes, 2, 1, out, 8, YuvWrite::opaque_colour);
  EXPECT_NEAR(out[2], 255, 2);  // red
  EXPECT_NEAR(out[1], 0, 2);    // green
  EXPECT_NEAR(out[0], 0, 2);    // blue
  // Both pixels share the one chroma pair and have equal luma, so their bytes must match.
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(out + 4, out + 8));
}

}  // namespace
}  // namespace nurax::platform
