// The filtered resampling modes, through Image::resize: where the samples of
// each footprint fall, the edge rules, the whole-pixel path in every format
// and the keyed kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "g/image_row.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::greys;
using test::image_of;
using test::levels_of;
using test::pixels_of;

// Grey levels resized into a new Rgbx8888 image.
std::vector<std::uint32_t> resized(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& levels,
                                   std::int32_t new_width, std::int32_t new_height, std::int32_t mode) {
  auto source = image_of(width, height, PelFmt(Rgbx8888::id), greys(levels));
  ImageRow destination;
  destination.resize(*source, new_width, new_height, mode);
  EXPECT_EQ(destination.width(), new_width);
  EXPECT_EQ(destination.height(), new_height);
  return levels_of(destination);
}

TEST(ScaleFiltered, SamplesOfEachFootprint) {
  using Levels = std::vector<std::uint32_t>;
  struct Case {
    const char* what;
    std::int32_t width, height;
    Levels source;
    std::int32_t new_width, new_height;
    Levels modes_1_3, modes_2_4;  // horizontal clamp, horizontal repeat
    Levels modes_1_2, modes_3_4;  // vertical clamp, vertical repeat; empty: as above
  };
  const Case cases[] = {
      {"halving: the mean of the block", 2, 2, {10, 20, 50, 60}, 1, 1, {35}, {35}},
      {"to one pixel: the mean of all", 3, 2, {10, 20, 30, 40, 50, 60}, 1, 1, {35}, {35}},
      {"growing: bilinear at the footprints' starts", 2, 1, {0, 255}, 4, 1, {0, 63, 127, 191}, {0, 127, 255, 127}},
      {"shrinking by a fraction: a grid from the footprint's start", 3, 1, {10, 20, 100}, 2, 1, {15, 80}, {15, 80}},
      {"the width kept while the height changes",
       2,
       2,
       {0, 255, 0, 255},
       2,
       3,
       {0, 127, 0, 127, 0, 127},
       {0, 255, 0, 255, 0, 255}},
      {"a source one pixel wide, the height kept",
       1,
       5,
       {0, 40, 80, 120, 160},
       2,
       5,
       {},
       {},
       {0, 0, 35, 35, 71, 71, 107, 107, 127, 127},
       {0, 0, 40, 40, 80, 80, 120, 120, 160, 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::int32_t mode = 1; mode <= 4; ++mode) {
      SCOPED_TRACE(mode);
      const bool repeat_x = mode == 2 || mode == 4, repeat_y = mode == 3 || mode == 4;
      const Levels& expected =
          !c.modes_1_2.empty() ? (repeat_y ? c.modes_3_4 : c.modes_1_2) : (repeat_x ? c.modes_2_4 : c.modes_1_3);
      EXPECT_EQ(resized(c.width, c.height, c.source, c.new_width, c.new_height, mode), expected);
    }
  }
}

TEST(ScaleFiltered, DestinationsFarLargerThanTheSource) {
  // A step below 1/65536 of a pixel reads as a whole number of pixels, 0;
  // it is still growth, interpolated like any other.
  const auto levels = resized(2, 2, {0, 255, 0, 255}, 140000, 1, 1);
  EXPECT_EQ(levels.front(), 0u);
  EXPECT_EQ(levels[70000], 127u);
  EXPECT_EQ(levels.back(), 254u);
}

// Each channel of T at (x, y) over a block, the truncated mean of the
// pixels that are not `key` (on T's key bits); none when all are key.
template <class T>
std::uint32_t expected_mean(ImageRow& source, std::int32_t left, std::int32_t top, std::int32_t width,
                            std::int32_t height, const std::uint32_t* key) {
  std::uint32_t out = 0;
  for (const Channel ch : {T::red, T::green, T::blue, T::alpha}) {
    if (ch.bits == 0) continue;
    std::uint32_t sum = 0, count = 0;
    for (std::int32_t y = top; y < top + height; ++y) {
      for (std::int32_t x = left; x < left + width; ++x) {
        const std::uint32_t pixel = test::read_raw(source, x, y);
        if (key && (pixel & T::key_bits) == (*key & T::key_bits)) continue;
        sum += (pixel >> ch.shift) & ch.max();
        ++count;
      }
    }
    if (count == 0) return *key;
    out |= (sum / count) << ch.shift;
  }
  return out;
}

template <class T>
void check_whole_pixel_means(bool keyed) {
  SCOPED_TRACE(T::id);
  std::mt19937 random(T::id);
  const std::int32_t width = 12, height = 6;
  std::vector<std::uint32_t> pixels(width * height);
  for (std::uint32_t& pixel : pixels) pixel = random() & bytes_mask<T::bytes> & ~T::ignored_bits;
  const std::uint32_t key = pixels[0];
  if (keyed) {
    pixels[1] = pixels[width] = pixels[width + 1] = key;  // a footprint only of key
    pixels[3] = key;
  }
  auto source = image_of(width, height, PelFmt(T::id), pixels);
  if (keyed) source->set_color_key(key);
  // Halving, and shrinking by 3 one way and 2 the other.
  for (const auto& [factor_x, factor_y] : {std::pair{2, 2}, std::pair{3, 2}, std::pair{2, 3}}) {
    SCOPED_TRACE(factor_x * 10 + factor_y);
    for (std::int32_t mode : {1, 4}) {
      // Repeating both ways, an Rgba8888 key is matched as opaque.
      const std::uint32_t matched = mode == 4 && std::is_same_v<T, Rgba8888> ? key | 0xFF000000u : key;
      ImageRow destination;
      destination.resize(*source, width / factor_x, height / factor_y, mode);
      for (std::int32_t y = 0; y < destination.height(); ++y) {
        for (std::int32_t x = 0; x < destination.width(); ++x) {
          const std::uint32_t got = test::read_raw(destination, x, y) & ~T::ignored_bits;
          ASSERT_EQ(got, expected_mean<T>(*source, x * factor_x, y * factor_y, factor_x, factor_y,
                                          keyed ? &matched : nullptr))
              << "mode " << mode << " at " << x << ", " << y;
        }
      }
    }
  }
}

TEST(ScaleFiltered, WholePixelMeansInEveryFormat) {
  for (PelFmtId id = 1; id <= 8; ++id) {
    visit_pixel_type(id, [](auto type) {
      using T = typename decltype(type)::type;
      check_whole_pixel_means<T>(false);
      check_whole_pixel_means<T>(true);
    });
  }
}

TEST(ScaleFiltered, KeyPixelsStayOutOfEveryMean) {
  const std::uint32_t key = 0xFF00FF;
  const std::uint32_t c = 0x405060;
  for (std::int32_t mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    // Whole pixels: the key with 10, 20, 30 gives 20.
    auto block = image_of(2, 2, PelFmt(Rgb888::id), {key, 10, 20, 30});
    block->set_color_key(key);
    ImageRow mean;
    mean.resize(*block, 1, 1, mode);
    EXPECT_EQ(pixels_of(mean), (std::vector<std::uint32_t>{20}));

    // Growing: a key column beside a colour gives the colour everywhere;
    // a footprint with nothing but key gets the key.
    auto halves = image_of(2, 1, PelFmt(Rgb888::id), {key, c});
    halves->set_color_key(key);
    ImageRow grown;
    grown.resize(*halves, 4, 1, mode);
    EXPECT_EQ(pixels_of(grown), (std::vector<std::uint32_t>{c, c, c, c}));
    auto all_key = image_of(2, 1, PelFmt(Rgb888::id), {key, key});
    all_key->set_color_key(key);
    grown.resize(*all_key, 3, 2, mode);
    EXPECT_EQ(pixels_of(grown), std::vector<std::uint32_t>(6, key));
  }
}

TEST(ScaleFiltered, Rgba8888KeyIsOpaqueWhenRepeatingBothWays) {
  // Pixels of the key's colour with its alpha below 0xFF: left out in modes
  // 1 to 3, averaged in mode 4, where the key arrives with alpha 0xFF.
  const std::uint32_t key = 0x80102030, black = 0xFF000000;
  auto source = image_of(2, 2, PelFmt(Rgba8888::id), {key, black, black, black});
  source->set_color_key(key);
  for (std::int32_t mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    ImageRow destination;
    destination.resize(*source, 1, 1, mode);
    EXPECT_EQ(pixels_of(destination), (std::vector<std::uint32_t>{mode == 4 ? 0xDF04080Cu : black}));
  }
}

}  // namespace
}  // namespace nurax::g
