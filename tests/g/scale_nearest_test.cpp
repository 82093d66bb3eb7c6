// Nearest-neighbour kernels: which source pixel each destination pixel takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "g/scale_nearest.h"

namespace nurax::g {
namespace {

// The source columns a row of `from` pixels scaled to `to` pixels takes,
// read back from a source whose pixel i holds i.
std::vector<int> columns(int from, int to) {
  std::vector<std::uint8_t> source(static_cast<std::size_t>(from)), destination(static_cast<std::size_t>(to));
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i);
  scale_nearest_8(destination.data(), to, to, 1, source.data(), from, from, 1, 0);
  return std::vector<int>(destination.begin(), destination.end());
}

TEST(ScaleNearest, TakesThePixelUnderEachCentre) {
  EXPECT_EQ(columns(4, 2), (std::vector<int>{1, 3}));
  EXPECT_EQ(columns(3, 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(columns(2, 3), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(columns(2, 4), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(columns(3, 1), (std::vector<int>{1}));
  EXPECT_EQ(columns(7, 3), (std::vector<int>{1, 3, 5}));
  const std::vector<int> grown = columns(255, 256);
  EXPECT_EQ(grown.front(), 0);
  EXPECT_EQ(grown.back(), 254);
}

TEST(ScaleNearest, RowsAndEveryPixelSize) {
  // A 7 x 4 source scaled to 3 x 2: columns 1, 3, 5 of rows 1 and 3, every
  // byte of a pixel copied (here the first byte tells the column, the
  // second the row, the others are set).
  struct Case {
    ResampleKernel kernel;
    int bytes;
  };
  for (const Case& c :
       {Case{scale_nearest_8, 1}, Case{scale_nearest_16, 2}, Case{scale_nearest_24, 3}, Case{scale_nearest_32, 4}}) {
    SCOPED_TRACE(c.bytes);
    const int pitch = 7 * c.bytes + 5;  // rows with a gap after them
    std::vector<std::uint8_t> source(static_cast<std::size_t>(4 * pitch), 0xCC);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 7; ++x) {
        std::uint8_t* p = &source[static_cast<std::size_t>(y * pitch + x * c.bytes)];
        p[0] = static_cast<std::uint8_t>(x);
        if (c.bytes > 1) p[1] = static_cast<std::uint8_t>(y);
      }
    }
    const int out_pitch = 3 * c.bytes;
    std::vector<std::uint8_t> destination(static_cast<std::size_t>(2 * out_pitch));
    c.kernel(destination.data(), out_pitch, 3, 2, source.data(), pitch, 7, 4, 0);
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 3; ++j) {
        const std::uint8_t* p = &destination[static_cast<std::size_t>(i * out_pitch + j * c.bytes)];
        EXPECT_EQ(p[0], 1 + 2 * j);
        if (c.bytes > 1) {
          EXPECT_EQ(p[1], 1 + 2 * i);
        }
        for (int b = 2; b < c.bytes; ++b) EXPECT_EQ(p[b], 0xCC);
      }
    }
  }
}

TEST(ScaleNearest, HalvingTakesEveryOddPixelOfEveryOddRow) {
  // The mip maps' 2:1 step, over rows long enough for the wide loops and
  // their ends; every byte of a pixel tells its place.
  struct Case {
    ResampleKernel kernel;
    int bytes;
  };
  for (const int out_width : {1, 2, 45, 64}) {
    for (const Case& c :
         {Case{scale_nearest_8, 1}, Case{scale_nearest_16, 2}, Case{scale_nearest_24, 3}, Case{scale_nearest_32, 4}}) {
      SCOPED_TRACE(testing::Message() << c.bytes << " bytes, " << out_width << " wide");
      const int width = 2 * out_width;
      const int pitch = width * c.bytes;
      std::vector<std::uint8_t> source(static_cast<std::size_t>(4 * pitch));
      for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
      const int out_pitch = out_width * c.bytes;
      std::vector<std::uint8_t> destination(static_cast<std::size_t>(2 * out_pitch));
      c.kernel(destination.data(), out_pitch, out_width, 2, source.data(), pitch, width, 4, 0);
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < out_width * c.bytes; ++j) {
          const int from = (2 * i + 1) * pitch + (2 * (j / c.bytes) + 1) * c.bytes + j % c.bytes;
          ASSERT_EQ(destination[static_cast<std::size_t>(i * out_pitch + j)], source[static_cast<std::size_t>(from)])
              << "row " << i << ", byte " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace nurax::g
