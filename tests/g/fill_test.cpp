/*
 * Fills images with a raw pixel value and reads them back to see which pixels changed and what
 * they hold. Most tests start from a zeroed image, fill a rect and compare the list that changed()
 * returns with the expected coordinates. The area written is the rect cut to the image and, once
 * clipping is on, to the clip rect. Formats without a fill routine either raise not-implemented or
 * ignore the call, and their bytes stay as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "g/image_fixtures.h"
#include "g/palette.h"
#include "g/pixel_types.h"

namespace nurax::g {
namespace {

using test::make_image;
using test::read_raw;
using test::snapshot;

// The pixels of an image that differ from `background`, as (x, y) pairs.
std::vector<std::pair<int, int>> changed(ImageRow& image, std::uint32_t background) {
  std::vector<std::pair<int, int>> out;
  // Pixels are listed row by row, left to right, and the vectors compare in order, so expected
  // lists must follow the same order. A pixel filled with the background value itself is not
  // reported, which is why the fills use other values.
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::int32_t x = 0; x < image.width(); ++x) {
      if (read_raw(image, x, y) != background) out.emplace_back(x, y);
    }
  }
  return out;
}

using Pixels = std::vector<std::pair<int, int>>;

TEST(Fill, ChangesExactlyTheRect) {
  auto image = make_image(5, 4, Rgb565::id);
  const Rect rect{2, 1, 4, 3};
  image->fill(0xFFFF1234, &rect);  // the upper half is not written
  EXPECT_EQ(changed(*image, 0), (Pixels{{2, 1}, {3, 1}, {2, 2}, {3, 2}}));
  EXPECT_EQ(read_raw(*image, 3, 2), 0x1234u);
}

TEST(Fill, WritesTheRawValueByWidth) {
  struct Case {
    PelFmtId id;
    std::uint32_t colour, stored;
  };
  // The value is not converted to the format: the low 16, 24 or 32 bits are stored as given, so
  // for Rgbx5551 0xAAAA8001 becomes 0x8001.
  const Case cases[] = {
      {Rgb888::id, 0xAA112233, 0x112233},                                          // bytes 33 22 11, top byte nowhere
      {Rgbx8888::id, 0xAA112233, 0xAA112233},                                      // all 32 bits
      {Rgba8888::id, 0xAA112233, 0xAA112233}, {Rgbx5551::id, 0xAAAA8001, 0x8001},  // low 16 bits, ignored bit included
      {Rgbx4444::id, 0x0000F00F, 0xF00F},
  };
  for (const Case& c : cases) {
    auto image = make_image(3, 2, c.id);
    image->fill(c.colour);
    for (std::int32_t y = 0; y < 2; ++y) {
      for (std::int32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(read_raw(*image, x, y), c.stored) << "format " << c.id << " at " << x << "," << y;
      }
    }
  }
  // Rgb888 leaves the byte after a pixel alone.
  auto image = make_image(3, 1, Rgb888::id);
  const Rect first{0, 0, 1, 1};
  image->fill(0xAA112233, &first);
  EXPECT_EQ(snapshot(*image), (std::vector<std::uint8_t>{0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0}));
}

// Rows longer than the stored blocks, of every pixel width, at a rect that
// starts and ends inside them.
TEST(Fill, WideRowsAreFilledToTheirLastPixel) {
  struct Case {
    PelFmtId id;
    std::int32_t width;
  };
  // Leaving out one pixel at each end gives rows of 39, 35 and 68 pixels, or 117, 140 and 136
  // bytes, starting 3, 4 and 2 bytes into the row. The untouched edge columns and the rows above
  // and below reveal a store that runs over.
  for (const Case& c : {Case{Rgb888::id, 41}, Case{Rgba8888::id, 37}, Case{Rgb565::id, 70}}) {
    auto image = make_image(c.width, 3, c.id);
    const Rect rect{1, 1, c.width - 1, 2};
    image->fill(0x00102030, &rect);
    Pixels expected;
    for (std::int32_t x = 1; x < c.width - 1; ++x) expected.emplace_back(x, 1);
    EXPECT_EQ(changed(*image, 0), expected) << "format " << c.id;
    for (const auto& [x, y] : expected) ASSERT_EQ(read_raw(*image, x, y), c.id == Rgb565::id ? 0x2030u : 0x102030u);
  }
}

TEST(Fill, HonoursTheClipRect) {
  auto image = make_image(6, 5, Rgba8888::id);
  image->set_clipping(true);
  image->set_clip_rect(Rect{1, 2, 3, 4});
  image->fill(7);
  EXPECT_EQ(changed(*image, 0), (Pixels{{1, 2}, {2, 2}, {1, 3}, {2, 3}}));

  const Rect outside{4, 0, 6, 2};
  // This rect and the clip rect have no pixel in common, so the count of nonzero pixels stays at
  // the four from the first fill.
  image->fill(9, &outside);
  EXPECT_EQ(changed(*image, 0).size(), 4u);
}

TEST(Fill, StaysInsideTheImageWhateverTheRect) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  const std::int32_t small = std::numeric_limits<std::int32_t>::min();
  struct Case {
    Rect rect;
    Pixels expected;
  };
  // Right and bottom are exclusive, so a rect starting at x = 3 lies just outside this 3-wide
  // image. For the extreme rect, big - small is 2^32 - 1, which does not fit in 32 signed bits: a
  // width taken before cutting the rect to the image would overflow.
  const Case cases[] = {
      {{-5, -5, 1, 1}, {{0, 0}}},
      {{2, 1, 10, 2}, {{2, 1}}},
      {{small, small, big, big}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {{3, 0, 9, 2}, {}},
      {{1, 1, 1, 2}, {}},  // empty
      {{2, 2, 1, 1}, {}},  // negative
  };
  for (const Case& c : cases) {
    auto image = make_image(3, 2, Rgb888::id);
    image->fill(0x010101, &c.rect);
    EXPECT_EQ(changed(*image, 0), c.expected);
  }
}

TEST(Fill, FormatsWithoutAFillRoutine) {
  const std::uint32_t entries[] = {0xFFFFFF};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 1, entries);
  // A palette rules out filling even for Rgb565, which fills without one. The formats are given
  // the palette's address, so it is declared before the images that use it and outlives them.
  const PelFmt failing[] = {PelFmt(pel_fmt_index8, &palette), PelFmt(Rgb565::id, &palette), PelFmt(pel_fmt_index8),
                            PelFmt(pel_fmt_word16),           PelFmt(pel_fmt_word32),       PelFmt(pel_fmt_bytes16)};
  for (const PelFmt& format : failing) {
    auto image = make_image(3, 2, format, 0x5A);
    // The fill value 0 differs from the 0x5A bytes, so even a partial write before the failure
    // would show.
    const auto before = snapshot(*image);
    test::expect_not_implemented([&] { image->fill(0); });
    EXPECT_EQ(snapshot(*image), before) << "format " << format.id();
  }
  // No pixel layout at all: ignored, nothing raised.
  for (const PelFmtId id : {pel_fmt_none, PelFmtId{13}}) {
    auto image = make_image(3, 2, id, 0x5A);
    const auto before = snapshot(*image);
    image->fill(0);
    EXPECT_EQ(snapshot(*image), before);
  }
}

}  // namespace
}  // namespace nurax::g
