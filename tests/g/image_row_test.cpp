/*
 * Exercises in-memory images: how rows are laid out and locked, how single pixels are read, and
 * which state survives a change of storage. Tests mostly build an image through the fixture's
 * make_image, which fills the bytes with one value, plant raw pixels with write_raw, and then
 * compare what the image's own accessors report. The colour key, clip rect and palette each follow
 * their own rule when reallocate, free or clone runs, so those tests set the state first and check
 * it again after the call.
 */
#include "g/image_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "g/image_fixtures.h"
#include "g/palette.h"
#include "g/pixel_types.h"

namespace nurax::g {
namespace {

using test::make_image;
using test::read_raw;
using test::write_raw;

TEST(ImageRow, RowsFollowWithoutGapAndLocksAddressTheRect) {
  ImageRow image;
  image.reallocate(3, 2, PelFmt(Rgb888::id));
  // Three pixels of three bytes each, with no padding up to a multiple of four.
  EXPECT_EQ(image.pitch(), 9);
  EXPECT_EQ(image.bounds(), (Rect{0, 0, 3, 2}));

  const Rect rect{1, 1, 3, 2};
  Image::Lock lock(image, &rect, Image::lock_read);
  // One row of 9 bytes plus one pixel of 3 bytes gives offset 12. The pitch below stays that of
  // the full image although the locked rect is only two pixels wide.
  EXPECT_EQ(lock.bits, image.bits() + 12);
  EXPECT_EQ(lock.pitch, 9);
  EXPECT_EQ(lock.rect, rect);

  // A null rect means the full bounds. The first lock is still in scope here, so two locks on one
  // image have to coexist.
  Image::Lock whole(image, nullptr, Image::lock_read_write);
  EXPECT_EQ(whole.bits, image.bits());
  EXPECT_EQ(whole.rect, image.bounds());
}

TEST(ImageRow, GetPixel) {
  struct Case {
    PelFmtId id;
    std::uint32_t stored, read;
  };
  const Case cases[] = {
      {Rgb888::id, 0x123456, 0x123456},
      {Rgbx8888::id, 0xAB123456, 0x00123456},  // colour bytes only
      {Rgba8888::id, 0xAB123456, 0xAB123456},
      {Rgba4444::id, 0xF123, 0xF123},
      {Rgbx5551::id, 0x8123, 0x8123},
      {pel_fmt_index8, 0xC8, 0xC8},
      {pel_fmt_word16, 0x1234, 0},
      {pel_fmt_word32, 0x12345678, 0},
  };
  for (const Case& c : cases) {
    auto image = make_image(4, 3, c.id);
    write_raw(*image, 2, 1, c.stored);
    EXPECT_EQ(image->get_pixel(2, 1), c.read) << "format " << c.id;
    // The left neighbour was never written, so it must still read 0 for each pixel width.
    EXPECT_EQ(image->get_pixel(1, 1), 0u);
  }
}

TEST(ImageRow, GetPixelOutsideReadsZero) {
  // Filling with 0xFF means a 0 below can't come from stored pixels; it has to come from the range
  // check. The largest x would overflow if it were multiplied by the pixel size before being
  // checked.
  auto image = make_image(2, 2, Rgba8888::id, 0xFF);
  EXPECT_EQ(image->get_pixel(1, 1), 0xFFFFFFFFu);
  for (const auto& [x, y] :
       {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {std::numeric_limits<std::int32_t>::max(), 0}}) {
    EXPECT_EQ(image->get_pixel(x, y), 0u) << x << ", " << y;
  }
}

TEST(ImageRow, ColorKey) {
  auto image = make_image(2, 2, Rgb565::id);
  EXPECT_FALSE(image->has_color_key());
  EXPECT_EQ(image->color_key(), 0u);  // set before any key is given
  image->set_color_key(0xF800);
  EXPECT_TRUE(image->has_color_key());
  EXPECT_EQ(image->color_key(), 0xF800u);
  // 0xF800 is red 31 of 31 in Rgb565, which widens to 0xFF.
  EXPECT_EQ(image->color_key_rgbx(), 0xFF0000u);

  image->clear_color_key();
  EXPECT_FALSE(image->has_color_key());
  // Clearing drops only the flag; the value remains readable.
  EXPECT_EQ(image->color_key(), 0xF800u);

  image->set_color_key(0x001F);
  image->reallocate(3, 3, PelFmt(Rgb565::id));  // freeing drops the key, values stay
  EXPECT_FALSE(image->has_color_key());
  EXPECT_EQ(image->color_key(), 0x001Fu);
}

TEST(ImageRow, PalettedKeyTakesTheEntryColour) {
  const std::uint32_t entries[] = {0x000000, 0x00ABCDEF};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 2, entries);
  auto image = make_image(2, 2, PelFmt(pel_fmt_index8, &palette));
  image->set_color_key(1);
  // The key is an index here, so its colour is looked up: index 1 gives entry 0x00ABCDEF.
  EXPECT_EQ(image->color_key_rgbx(), 0xABCDEFu);
  EXPECT_NE(image->format().palette(), &palette);  // the image owns a copy
  EXPECT_TRUE(image->format().owns_palette());
}

TEST(ImageRow, ReallocateKeepsTheClipRectWithTheSizeOnlyWhileClipping) {
  ImageRow image;
  image.set_clip_rect(Rect{1, 1, 2, 2});
  image.reallocate(4, 4, PelFmt(Rgb565::id));
  EXPECT_EQ(image.clip_rect(), (Rect{1, 1, 2, 2}));
  image.set_clipping(true);
  image.reallocate(5, 6, PelFmt(Rgb565::id));
  EXPECT_EQ(image.clip_rect(), (Rect{0, 0, 5, 6}));
}

TEST(ImageRow, BadSizesAreRejectedAndTheImageKept) {
  auto image = make_image(2, 2, Rgba8888::id, 0x5A);
  const std::uint8_t* bits = image->bits();
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  // With four bytes per pixel, {big, 1} overflows a 32-bit pitch. For 65536 x 32768 the pitch of
  // 262144 still fits, but the total of 2^33 bytes doesn't.
  const std::int32_t sizes[][2] = {{-1, 1}, {1, -1}, {big, 1}, {65536, 32768}, {big, big}};
  for (const auto& [width, height] : sizes) {
    EXPECT_THROW(image->reallocate(width, height, PelFmt(Rgba8888::id)), std::invalid_argument)
        << width << " x " << height;
  }
  // The same pointer shows that the size is checked before the old buffer is released.
  EXPECT_EQ(image->bits(), bits);
  EXPECT_EQ(image->bounds(), (Rect{0, 0, 2, 2}));
  EXPECT_EQ(image->get_pixel(1, 1), 0x5A5A5A5Au);

  image->reallocate(0, 7, PelFmt(Rgba8888::id));  // empty images are fine
  EXPECT_EQ(image->bounds(), (Rect{0, 0, 0, 7}));
}

TEST(ImageRow, FreeLeavesNoArea) {
  auto image = make_image(3, 3, Rgb565::id);
  image->free();
  EXPECT_EQ(image->bits(), nullptr);
  EXPECT_EQ(image->bounds(), Rect{});
  image->fill(0xFFFF);  // nothing to write to, and nothing happens
  EXPECT_EQ(image->get_pixel(0, 0), 0u);
}

TEST(ImageRow, CloneCopiesPixelsWithoutKeyOrClipping) {
  const std::uint32_t entries[] = {0x112233};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 1, entries);
  auto image = make_image(3, 2, PelFmt(pel_fmt_index8, &palette));
  // The pitch is 3, so these six bytes are exactly the pixels, and the key value 2 sits at (2, 0).
  // A copy that honoured the key would skip that pixel.
  for (std::uint8_t i = 0; i < 6; ++i) image->bits()[i] = i;
  image->set_color_key(2);
  image->set_clipping(true);

  const std::unique_ptr<Image> clone = image->clone();
  auto& copy = dynamic_cast<ImageRow&>(*clone);
  EXPECT_EQ(copy.bounds(), image->bounds());
  EXPECT_EQ(test::snapshot(copy), test::snapshot(*image));  // key pixel included
  EXPECT_FALSE(copy.has_color_key());
  EXPECT_FALSE(copy.clipping());
  ASSERT_NE(copy.format().palette(), nullptr);
  EXPECT_NE(copy.format().palette(), image->format().palette());
  EXPECT_EQ(copy.format().palette()->entry(0), 0x112233u);
}

}  // namespace
}  // namespace nurax::g
