// Every pair of the eight pixel types, keyed and unkeyed, against a
// reference conversion written straight from the table of layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "g/image_fixtures.h"

namespace nurax::g {
namespace {

using test::make_image;
using test::read_raw;
using test::write_raw;

struct Field {
  int shift, bits;
};

struct Layout {
  const char* name;
  int bytes;
  Field red, green, blue, alpha;
  std::uint32_t ignored;  // bits that are neither colour nor alpha
};

// By id, 1 to 8.
const Layout layouts[] = {
    {},
    {"Rgb888", 3, {16, 8}, {8, 8}, {0, 8}, {0, 0}, 0},
    {"Rgbx8888", 4, {16, 8}, {8, 8}, {0, 8}, {0, 0}, 0xFF000000},
    {"Rgba8888", 4, {16, 8}, {8, 8}, {0, 8}, {24, 8}, 0},
    {"Rgb565", 2, {11, 5}, {5, 6}, {0, 5}, {0, 0}, 0},
    {"Rgbx5551", 2, {10, 5}, {5, 5}, {0, 5}, {0, 0}, 0x8000},
    {"Rgba5551", 2, {10, 5}, {5, 5}, {0, 5}, {15, 1}, 0},
    {"Rgbx4444", 2, {8, 4}, {4, 4}, {0, 4}, {0, 0}, 0xF000},
    {"Rgba4444", 2, {8, 4}, {4, 4}, {0, 4}, {12, 4}, 0},
};

std::uint32_t all_bits(int bytes) { return bytes == 4 ? 0xFFFFFFFF : (1u << (8 * bytes)) - 1; }

std::uint32_t max_of(const Field& f) { return (1u << f.bits) - 1; }

// A channel value rescaled to another width, rounded to nearest.
std::uint32_t rescale(std::uint32_t value, const Field& from, const Field& to) {
  return static_cast<std::uint32_t>(std::lround(value * double(max_of(to)) / max_of(from)));
}

std::uint32_t move(std::uint32_t pixel, const Field& from, const Field& to) {
  return rescale((pixel >> from.shift) & max_of(from), from, to) << to.shift;
}

// What the copy writes over `old` for the source pixel `pixel`.
std::uint32_t reference_copy(PelFmtId d, PelFmtId s, std::uint32_t old, std::uint32_t pixel) {
  const Layout& dst = layouts[d];
  const Layout& src = layouts[s];
  if (d == s || (d == 2 && s == 3)) return pixel;  // whole pixel
  std::uint32_t out = (old & dst.ignored) | move(pixel, src.red, dst.red) | move(pixel, src.green, dst.green) |
                      move(pixel, src.blue, dst.blue);
  if (dst.alpha.bits) {
    out |= src.alpha.bits ? move(pixel, src.alpha, dst.alpha) : max_of(dst.alpha) << dst.alpha.shift;
  }
  return out;
}

// The bits a colour-key comparison looks at: all but the ignored ones.
std::uint32_t key_bits(PelFmtId id) { return all_bits(layouts[id].bytes) & ~layouts[id].ignored; }

TEST(AssignPairs, EveryPairKeyedAndUnkeyed) {
  std::mt19937 random(20240611);
  const auto bits = [&](PelFmtId id) { return static_cast<std::uint32_t>(random()) & all_bits(layouts[id].bytes); };
  constexpr std::int32_t width = 7, height = 5, at_x = 2, at_y = 1;

  for (PelFmtId d = 1; d <= 8; ++d) {
    for (PelFmtId s = 1; s <= 8; ++s) {
      for (const bool keyed : {false, true}) {
        SCOPED_TRACE(std::string(layouts[s].name) + " into " + layouts[d].name + (keyed ? ", keyed" : ""));
        auto source = make_image(width, height, s);
        auto destination = make_image(width + 3, height + 2, d);
        const std::uint32_t key = bits(s);
        for (std::int32_t y = 0; y < height; ++y) {
          for (std::int32_t x = 0; x < width; ++x) {
            // A third of the pixels match the key, differing only in
            // ignored bits.
            const std::uint32_t pixel = random() % 3 == 0 ? (key & key_bits(s)) | (bits(s) & ~key_bits(s)) : bits(s);
            write_raw(*source, x, y, pixel);
          }
        }
        for (std::int32_t y = 0; y < destination->height(); ++y) {
          for (std::int32_t x = 0; x < destination->width(); ++x) write_raw(*destination, x, y, bits(d));
        }
        if (keyed) source->set_color_key(key);
        const std::unique_ptr<Image> before_copy = destination->clone();
        auto& before = static_cast<ImageRow&>(*before_copy);

        destination->assign(at_x, at_y, *source);

        for (std::int32_t y = 0; y < destination->height(); ++y) {
          for (std::int32_t x = 0; x < destination->width(); ++x) {
            const std::uint32_t old = read_raw(before, x, y);
            std::uint32_t expected = old;
            const std::int32_t sx = x - at_x, sy = y - at_y;
            if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
              const std::uint32_t pixel = read_raw(*source, sx, sy);
              const bool skipped = keyed && (pixel & key_bits(s)) == (key & key_bits(s));
              if (!skipped) expected = reference_copy(d, s, old, pixel);
            }
            ASSERT_EQ(read_raw(*destination, x, y), expected) << std::hex << "at " << x << ", " << y;
          }
        }
      }
    }
  }
}

// Single pixels worked out by hand.
TEST(AssignPairs, KnownPixels) {
  struct Case {
    PelFmtId d, s;
    std::uint32_t old, pixel, expected;
  };
  const Case cases[] = {
      {2, 4, 0xAB000000, 0x07E0, 0xAB00FF00},  // Rgb565 green: top byte kept
      {3, 4, 0x00000000, 0x07E0, 0xFF00FF00},  // alpha max
      {8, 4, 0x0000, 0xF81F, 0xFF0F},          // blue low, red 11-8, alpha 15
      {6, 3, 0x0000, 0x7F000000, 0x0000},      // alpha 127 -> 0
      {6, 3, 0x0000, 0x80000000, 0x8000},      // alpha 128 -> 1
      {8, 3, 0x0000, 0x08090809, 0x0101},      // 8 -> 0, 9 -> 1
      {3, 6, 0x00000000, 0x8000, 0xFF000000},  // alpha bit -> 255
      {8, 6, 0x0000, 0x8000, 0xF000},          // alpha bit -> 15
      {2, 3, 0x00000000, 0x7F010203, 0x7F010203},
      {3, 2, 0x00000000, 0x7F010203, 0xFF010203},
      {5, 6, 0x8000, 0x7FFF, 0xFFFF},  // bit 15 kept
      {5, 6, 0x0000, 0xFFFF, 0x7FFF},
      {5, 5, 0x0000, 0x8001, 0x8001},          // whole copy
      {1, 3, 0x000000, 0xAA123456, 0x123456},  // colour bytes
      {7, 1, 0xF000, 0x00FF00, 0xF0F0},
  };
  for (const Case& c : cases) {
    auto source = make_image(1, 1, c.s);
    auto destination = make_image(1, 1, c.d);
    write_raw(*source, 0, 0, c.pixel);
    write_raw(*destination, 0, 0, c.old);
    destination->assign(0, 0, *source);
    EXPECT_EQ(read_raw(*destination, 0, 0), c.expected)
        << std::hex << layouts[c.s].name << " " << c.pixel << " into " << layouts[c.d].name;
  }
}

}  // namespace
}  // namespace nurax::g
