/*
 * Paints small images pixel by pixel and checks the rectangle that content_bounds() puts round the
 * pixels that count as content. A Rect holds left, top, right and bottom, the last two exclusive,
 * and Rect{} stands for no content. Rgba8888 pixels count by a nonzero alpha; in the other formats
 * tried here a pixel counts when it differs from the colour key in the bits that format compares.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "g/image_fixtures.h"
#include "g/pixel_types.h"

namespace nurax::g {
namespace {

using test::make_image;
using test::write_raw;

TEST(ContentBounds, OnePixelAmongKeyPixels) {
  auto image = make_image(9, 11, Rgb565::id);
  for (std::int32_t y = 0; y < 11; ++y) {
    for (std::int32_t x = 0; x < 9; ++x) write_raw(*image, x, y, 0x1234);
  }
  image->set_color_key(0x1234);
  EXPECT_EQ(image->content_bounds(), Rect{});
  write_raw(*image, 4, 7, 0x1235);
  EXPECT_EQ(image->content_bounds(), (Rect{4, 7, 5, 8}));
  image->clear_color_key();  // the key counts whatever the flag says
  EXPECT_EQ(image->content_bounds(), (Rect{4, 7, 5, 8}));
}

TEST(ContentBounds, SpreadPixelsGiveTheirBoundingBox) {
  // No key is set, so the zero background matches the key of a new image. The first three pixels
  // differ from it in a different byte each, and no single one touches all four sides: left 2 and
  // bottom 6 come from (2, 5), top 1 from (6, 1), right 9 from (8, 3).
  auto image = make_image(10, 8, Rgb888::id);
  write_raw(*image, 6, 1, 0x000001);
  write_raw(*image, 2, 5, 0x010000);
  write_raw(*image, 8, 3, 0x000100);
  EXPECT_EQ(image->content_bounds(), (Rect{2, 1, 9, 6}));
  write_raw(*image, 0, 7, 0x0000FF);
  write_raw(*image, 9, 0, 0x0000FF);
  EXPECT_EQ(image->content_bounds(), (Rect{0, 0, 10, 8}));
}

TEST(ContentBounds, WhichBitsCount) {
  struct Case {
    const char* what;
    PelFmtId id;
    std::uint32_t key, pixel;
    bool content;
    std::uint32_t background;  // every other pixel
  };
  const Case cases[] = {
      {"Rgba8888 alpha 0 is not content", Rgba8888::id, 0, 0x00FFFFFF, false, 0},
      {"Rgba8888 any alpha is, even the key", Rgba8888::id, 0x01000000, 0x01000000, true, 0x00123456},
      {"Rgbx8888 top byte not compared", Rgbx8888::id, 0x00123456, 0xFF123456, false, 0x00123456},
      {"Rgb888 all three bytes", Rgb888::id, 0x123456, 0x133456, true, 0x123456},
      {"Rgbx5551 bit 15 not compared", Rgbx5551::id, 0x0123, 0x8123, false, 0x0123},
      {"Rgba5551 bit 15 compared", Rgba5551::id, 0x0123, 0x8123, true, 0x0123},
      {"Rgbx4444 top nibble not compared", Rgbx4444::id, 0x0123, 0xF123, false, 0x0123},
      {"Rgba4444 top nibble compared", Rgba4444::id, 0x0123, 0xF123, true, 0x0123},
      {"index byte", pel_fmt_index8, 0x05, 0x06, true, 0x05},
      {"index key's low byte", pel_fmt_index8, 0x105, 0x05, false, 0x05},
      {"16-bit word", pel_fmt_word16, 0x1234, 0x1235, true, 0x1234},
      {"32-bit word", pel_fmt_word32, 0x12345678, 0x92345678, true, 0x12345678},
      {"two bytes", pel_fmt_bytes16, 0x1234, 0x1334, true, 0x1234},
  };
  for (const Case& c : cases) {
    auto image = make_image(5, 4, c.id);
    for (std::int32_t y = 0; y < 4; ++y) {
      for (std::int32_t x = 0; x < 5; ++x) write_raw(*image, x, y, c.background);
    }
    image->set_color_key(c.key);
    write_raw(*image, 3, 2, c.pixel);
    // The background is never content itself, so the answer is either the one pixel at (3, 2) or
    // nothing.
    const Rect expected = c.content ? Rect{3, 2, 4, 3} : Rect{};
    EXPECT_EQ(image->content_bounds(), expected) << c.what;
  }
}

TEST(ContentBounds, UnknownFormatsAndEmptyImagesHaveNone) {
  // The 0xFF bytes make sure the empty result comes from the format, not from a blank image.
  EXPECT_EQ(make_image(3, 3, pel_fmt_none, 0xFF)->content_bounds(), Rect{});
  EXPECT_EQ(make_image(0, 0, Rgb565::id)->content_bounds(), Rect{});
}

}  // namespace
}  // namespace nurax::g
