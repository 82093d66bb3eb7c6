// The Rgb565 rows against the pixel-by-pixel conversion, on every path the
// processor can take.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "g/pixel_convert.h"
#include "g/pixel_types.h"
#include "g/rgb565_rows.h"

namespace nurax::g {
namespace {

using Row = void (*)(std::uint8_t*, const std::uint8_t*, std::int32_t);

// Every value of each channel (in the longer rows) under random alpha, over
// widths that end at each place of the wide steps; the pixel after the row
// stays.
TEST(Rgb565Rows, EqualThePixelConversionAtEveryWidth) {
  std::mt19937 random(565);
  for (const Row row : {Row{rgb565_from_8888_row}, Row{detail::rgb565_from_8888_row_generic}}) {
    for (std::int32_t width = 0; width <= 300; width += width < 40 ? 1 : 37) {
      SCOPED_TRACE(width);
      std::vector<std::uint32_t> source(static_cast<std::size_t>(width));
      for (std::size_t i = 0; i < source.size(); ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        const std::uint32_t red = 255 - n % 256, green = (n * 5 + 3) % 256, blue = n % 256;
        source[i] = (static_cast<std::uint32_t>(random()) & 0xFF000000u) | red << 16 | green << 8 | blue;
      }
      std::vector<std::uint16_t> out(source.size() + 1, 0xBEEF);
      row(reinterpret_cast<std::uint8_t*>(out.data()), reinterpret_cast<const std::uint8_t*>(source.data()), width);
      for (std::size_t i = 0; i < source.size(); ++i) {
        ASSERT_EQ(out[i], (convert_value<Rgb565, Rgba8888>(source[i]))) << std::hex << source[i];
      }
      EXPECT_EQ(out.back(), 0xBEEF);
    }
  }
}

}  // namespace
}  // namespace nurax::g
