// StretchBlt of memory images, nearest-pixel and filtered.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "framework/graphics/draw_test_images.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/memory_image_stretch_rows.h"

namespace Lark {
namespace {

using test::Filled;
using test::ImageOf;
using test::Pixels;

using Row = std::vector<std::uint32_t>;

const Color stretch_white = Color::White;
const Rect stretch_everywhere(0, 0, 1000, 1000);

TEST(MemoryImageStretch, NearestPixel) {
  auto source = ImageOf(2, 1, {0xFF800000, 0xFF000080});
  auto dest = Filled(4, 1, 0xFF000000);
  dest->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), stretch_everywhere, stretch_white, 0, true);
  // A, A, B, B, each "over" the black: 128 becomes 127.
  EXPECT_EQ(Pixels(*dest), (Row{0xFF7F0000, 0xFF7F0000, 0xFF00007F, 0xFF00007F}));

  // With a colour nothing is drawn, though the change is counted.
  auto coloured = Filled(4, 1, 0xFF000000);
  const std::uint32_t count = coloured->mChangeCount;
  coloured->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), stretch_everywhere, Color(255, 0, 0), 0, true);
  EXPECT_EQ(Pixels(*coloured), Row(4, 0xFF000000));
  EXPECT_EQ(coloured->mChangeCount, count + 1);
}

TEST(MemoryImageStretch, FilteredEnlargingInterpolates) {
  // Weights 128 and 129 of 257 for the middle pixel, every channel alpha included.
  auto source = ImageOf(2, 1, {0xFFC80064, 0x370064C8});
  auto dest = Filled(3, 1, 0xFF000000);
  dest->StretchBlt(source.get(), Rect(0, 0, 3, 1), Rect(0, 0, 2, 1), stretch_everywhere, stretch_white, 3, false);
  EXPECT_EQ(Pixels(*dest), (Row{0xFFC80064, 0x9B643296, 0x370064C8}));
}

TEST(MemoryImageStretch, FilteredShrinkingAveragesTruncated) {
  Row pixels(16);
  for (std::size_t i = 0; i < 16; ++i) pixels[i] = 0xFF000000 | static_cast<std::uint32_t>(i * 0x0B0703);
  auto source = ImageOf(4, 4, pixels);
  auto dest = Filled(2, 2, 0);
  dest->StretchBlt(source.get(), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), stretch_everywhere, stretch_white, 3, false);
  for (int by = 0; by < 2; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      std::uint32_t expected = 0;
      for (int shift : {0, 8, 16, 24}) {
        std::uint32_t sum = 0;
        for (int y = 0; y < 2; ++y) {
          for (int x = 0; x < 2; ++x)
            sum += (pixels[static_cast<std::size_t>((by * 2 + y) * 4 + bx * 2 + x)] >> shift) & 255;
        }
        expected |= (sum / 4) << shift;
      }
      EXPECT_EQ(test::PixelAt(*dest, bx, by), expected) << bx << "," << by;
    }
  }
}

TEST(MemoryImageStretch, FilteredBlendIgnoresTheColour) {
  // sa = 128: each channel (s * 128) >> 8 + (d * 128) >> 8, alpha da + (255 - da) * 128 / 255.
  for (const Color& color : {stretch_white, Color(10, 200, 30, 40)}) {
    for (const std::uint32_t d : {0xFF0000FFu, 0x000000FFu}) {
      auto source = Filled(1, 1, 0x80FF0000);
      auto dest = Filled(1, 1, d);
      dest->StretchBlt(source.get(), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), stretch_everywhere, color, 0, false);
      EXPECT_EQ(Pixels(*dest), Row{d == 0xFF0000FF ? 0xFF7F007Fu : 0x807F007Fu}) << color.mGreen;
    }
  }
}

// The filter's row loops on wider vectors against their plain forms, on
// random rows, weights and column pairs (sums wrapping included), at widths
// around the vectors' steps.
TEST(MemoryImageStretch, RowLoopsOnWiderVectorsGiveThePlainResults) {
  const std::vector<const StretchRowOps*> forms = StretchRowOpsAvailable();
  const StretchRowOps& plain = *forms.back();
  std::mt19937 random(5);
  auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  for (const std::size_t width : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 15u, 16u, 17u, 31u, 33u}) {
    for (int round = 0; round < 20; ++round) {
      SCOPED_TRACE(testing::Message() << "width " << width << " round " << round);
      Row a(width), b(width);
      for (std::uint32_t& p : a) p = static_cast<std::uint32_t>(random());
      for (std::uint32_t& p : b) p = static_cast<std::uint32_t>(random());
      const auto wa = static_cast<std::uint16_t>(below(257));
      const auto wb = static_cast<std::uint16_t>(below(257u - wa));
      const bool first = round % 2 == 0;
      std::vector<std::uint16_t> held(4 * width);
      for (std::uint16_t& s : held) s = static_cast<std::uint16_t>(random());

      // Columns of sums, and up to three pairs a pixel reading any of them.
      const std::size_t columnCount = width + 2;
      std::vector<std::uint16_t> sums(4 * (columnCount + 1));
      for (std::uint16_t& s : sums) s = static_cast<std::uint16_t>(random());
      std::vector<std::uint32_t> lanes, ends;
      std::vector<StretchPairWeights> weights;
      for (std::size_t j = 0; j < width; ++j) {
        for (std::uint32_t n = below(4); n > 0; --n) {
          lanes.push_back(4 * below(static_cast<std::uint32_t>(columnCount)));
          const auto w0 = static_cast<std::uint16_t>(below(258));
          const auto w1 = static_cast<std::uint16_t>(below(258));
          weights.push_back({w0, w0, w0, w0, w1, w1, w1, w1});
        }
        ends.push_back(static_cast<std::uint32_t>(lanes.size()));
      }
      // One pair a pixel: the first `width` pairs.
      while (lanes.size() < width) {
        lanes.push_back(0);
        weights.push_back({257, 257, 257, 257, 1, 1, 1, 1});
      }
      const StretchColumns columns{lanes.data(), weights.data(), ends.data()};

      auto run = [&](const StretchRowOps& ops) {
        std::vector<std::uint16_t> summed = held;
        ops.sum_rows(a.data(), wa, b.data(), wb, width, summed.data(), first);
        Row filtered(width), paired(width);
        ops.filter_columns(sums.data(), columns, width, filtered.data());
        ops.filter_pairs(sums.data(), columns, width, paired.data());
        return std::tuple(summed, filtered, paired);
      };
      const auto expected = run(plain);
      for (std::size_t f = 0; f + 1 < forms.size(); ++f) EXPECT_EQ(run(*forms[f]), expected) << "form " << f;
    }
  }
}

// A hash of an image's pixels, word by word, as the recorded ones were made.
std::uint64_t PixelsHash(MemoryImage& image) {
  std::uint64_t hash = 1469598103934665603u;
  for (const std::uint32_t p : Pixels(image)) hash = (hash ^ p) * 1099511628211u;
  return hash;
}

// Whole stretches against the hashes of their pixels as first recorded:
// enlarging and shrinking on each axis, clipped and offset, stored and
// blended over opaque, translucent and clear pixels; filtered, and by the
// nearest pixel (the last cases).
TEST(MemoryImageStretch, StretchesKeepTheirPixels) {
  struct Case {
    int width;
    int height;
    Rect dest;
    Rect src;
    Rect clip;
    int drawMode;
    std::uint32_t background;
    std::uint64_t hash;
    bool fast = false;
  };
  const Case cases[] = {
      {40, 30, Rect(0, 0, 80, 60), Rect(0, 0, 40, 30), stretch_everywhere, 0, 0xFF406080, 0x8bd7e0ff7e2e2af7},
      {40, 30, Rect(3, 5, 80, 60), Rect(0, 0, 40, 30), stretch_everywhere, 3, 0x80406080, 0x38f9549170889fcf},
      {40, 30, Rect(0, 0, 20, 15), Rect(0, 0, 40, 30), stretch_everywhere, 0, 0x80406080, 0x55845fa6328a4f0c},
      {40, 30, Rect(1, 2, 27, 11), Rect(2, 3, 35, 25), stretch_everywhere, 3, 0, 0x9ac0c3fd80d8b8ec},
      {40, 30, Rect(-7, -5, 97, 71), Rect(1, 1, 37, 28), Rect(4, 6, 50, 40), 0, 0xFF102030, 0x3bcec7e07a45ff35},
      {40, 30, Rect(-7, -5, 17, 71), Rect(1, 1, 37, 28), Rect(2, 3, 90, 90), 0, 0xC0102030, 0x41ad717817e78159},
      {40, 30, Rect(0, 0, 97, 13), Rect(0, 0, 40, 30), stretch_everywhere, 3, 0x00FFFFFF, 0x107c1aa3719367a1},
      {40, 30, Rect(5, 5, 13, 90), Rect(5, 0, 30, 30), stretch_everywhere, 0, 0x7F7F7F7F, 0x377d8a9d480f9681},
      {7, 5, Rect(0, 0, 100, 100), Rect(0, 0, 7, 5), stretch_everywhere, 0, 0xFF000000, 0x592fbe818d389e01},
      {1, 1, Rect(0, 0, 9, 9), Rect(0, 0, 1, 1), stretch_everywhere, 3, 0, 0x6343db2d1a9ea3e6},
      {64, 48, Rect(2, 2, 64, 48), Rect(0, 0, 64, 48), stretch_everywhere, 0, 0x80406080, 0x274d0c403b2d64cf},
      {90, 90, Rect(0, 0, 30, 29), Rect(0, 0, 90, 90), stretch_everywhere, 3, 0, 0x652748692e6db2cc},
      {97, 61, Rect(3, 4, 8, 5), Rect(0, 0, 97, 61), stretch_everywhere, 0, 0x80406080, 0x64c0557354d8caf0},
      {40, 30, Rect(0, 0, 80, 60), Rect(0, 0, 40, 30), stretch_everywhere, 0, 0x80406080, 0x41d384fdb1b41ff7, true},
      {40, 30, Rect(3, 5, 27, 11), Rect(2, 3, 35, 25), stretch_everywhere, 0, 0xFF102030, 0x545db8829547f37e, true},
      {40, 30, Rect(-7, -5, 97, 71), Rect(1, 1, 37, 28), Rect(4, 6, 50, 40), 0, 0, 0xff0980b917b901a6, true},
      {7, 5, Rect(0, 0, 100, 100), Rect(0, 0, 7, 5), stretch_everywhere, 0, 0x7F7F7F7F, 0x96c3c9c707143dab, true},
  };
  unsigned seed = 3;
  for (const Case& c : cases) {
    // Transparent, opaque and translucent pixels of random colours.
    std::mt19937 random(seed++);
    Row pixels(static_cast<std::size_t>(c.width * c.height));
    for (std::uint32_t& p : pixels) {
      const auto alpha = static_cast<std::uint32_t>(random() % 4 == 0 ? 0 : random() % 3 == 0 ? 255 : random() & 255);
      p = alpha << 24 | static_cast<std::uint32_t>(random() & 0xFFFFFF);
    }
    auto source = ImageOf(c.width, c.height, pixels);
    auto dest = Filled(100, 100, c.background);
    dest->StretchBlt(source.get(), c.dest, c.src, c.clip, stretch_white, c.drawMode, c.fast);
    EXPECT_EQ(PixelsHash(*dest), c.hash) << "case " << seed - 4;
  }
}

// An image stretched by the nearest pixel onto an overlapping part of
// itself: each pixel reads the source as the pixels drawn before it left it.
TEST(MemoryImageStretch, NearestStretchOntoItselfReadsWhatItDrew) {
  std::mt19937 random(11);
  Row pixels(40 * 30);
  for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(random());
  auto image = ImageOf(40, 30, pixels);
  image->StretchBlt(image.get(), Rect(0, 0, 36, 27), Rect(2, 1, 20, 15), stretch_everywhere, stretch_white, 0, true);
  EXPECT_EQ(PixelsHash(*image), 0x9dc06d8e9d25a1b1u);
}

TEST(MemoryImageStretch, EmptyRectanglesReturnAtOnce) {
  auto source = Filled(2, 2, 0xFFFFFFFF);
  auto dest = Filled(4, 4, 0xFF000000);
  const std::uint32_t count = dest->mChangeCount;
  for (bool fast : {true, false}) {
    dest->StretchBlt(source.get(), Rect(0, 0, 0, 4), Rect(0, 0, 2, 2), stretch_everywhere, stretch_white, 0, fast);
    dest->StretchBlt(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, -1), stretch_everywhere, stretch_white, 0, fast);
    dest->StretchBlt(source.get(), Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(5, 5, 2, 2), stretch_white, 0, fast);
    dest->StretchBlt(source.get(), Rect(0, 0, 4, 4), Rect(7, 7, 2, 2), stretch_everywhere, stretch_white, 0, fast);
  }
  EXPECT_EQ(dest->mChangeCount, count);
}

TEST(MemoryImageStretch, SourceRegionsStayInsideTheSource) {
  const std::uint32_t a = 0xFF0000AA, b = 0xFF0000BB, c = 0xFF0000CC, d = 0xFF0000DD;
  auto source = ImageOf(4, 1, {a, b, c, d});
  // The source rectangle reaches two columns past the image: nearest
  // samples are held at its last column, the filter gets nothing there.
  auto nearest = Filled(4, 1, 0);
  nearest->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(2, 0, 4, 1), stretch_everywhere, stretch_white, 3, true);
  auto filtered = Filled(4, 1, 0);
  filtered->StretchBlt(source.get(), Rect(0, 0, 4, 1), Rect(2, 0, 4, 1), stretch_everywhere, stretch_white, 3, false);
  EXPECT_EQ(Pixels(*filtered), (Row{c, d, 0, 0}));
  // 0xCC "over" a transparent pixel becomes 0xCB.
  EXPECT_EQ(Pixels(*nearest), (Row{0xFF0000CB, 0xFF0000DC, 0xFF0000DC, 0xFF0000DC}));
  // Far outside, and shrinking and enlarging at once: nothing is read out of the image.
  for (bool fast : {true, false}) {
    auto dest = Filled(8, 8, 0);
    dest->StretchBlt(source.get(), Rect(-3, 1, 20, 3), Rect(-5, -2, 12, 6), stretch_everywhere, stretch_white, 0, fast);
  }
}

TEST(MemoryImageStretch, WeightsStayWithinTheirScale) {
  // One source pixel stretched over ten, of which the clip keeps three: the
  // source part is then 0.3 pixels wide, and the enlarging step would run
  // backwards.
  auto source = Filled(1, 1, 0xFF405060);
  auto dest = Filled(10, 1, 0);
  dest->StretchBlt(source.get(), Rect(0, 0, 10, 1), Rect(0, 0, 1, 1), Rect(0, 0, 3, 1), stretch_white, 3, false);
  EXPECT_EQ(Pixels(*dest), (Row{0xFF405060, 0xFF405060, 0xFF405060, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MemoryImageStretch, PaletteSourcesDrawAsTheirPixels) {
  const Row pixels = {0xFF112233, 0x80FF8000, 0x40102030, 0xFF112233, 0xC0405060, 0x00000000};
  for (bool fast : {true, false}) {
    for (const Rect& to : {Rect(0, 0, 7, 5), Rect(1, 1, 2, 1)}) {
      auto palette = ImageOf(3, 2, pixels);
      ASSERT_TRUE(palette->Palletize());
      auto direct = ImageOf(3, 2, pixels);
      auto fromPalette = Filled(8, 6, 0x80202020);
      auto fromPixels = Filled(8, 6, 0x80202020);
      fromPalette->StretchBlt(palette.get(), to, Rect(0, 0, 3, 2), stretch_everywhere, stretch_white, 0, fast);
      fromPixels->StretchBlt(direct.get(), to, Rect(0, 0, 3, 2), stretch_everywhere, stretch_white, 0, fast);
      EXPECT_EQ(Pixels(*fromPalette), Pixels(*fromPixels)) << fast;
      EXPECT_NE(palette->mPalette, nullptr);
    }
  }
}

}  // namespace
}  // namespace Lark
