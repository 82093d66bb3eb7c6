// Image::resize: same-size copies, in-place resizing through a temporary
// copy, colour keys, palettes, and the sizes it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "g/image_row.h"
#include "g/palette.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::image_of;
using test::make_image;
using test::pixels_of;
using test::snapshot;

TEST(Resize, InPlaceToItsOwnSizeChangesNothing) {
  auto image = image_of(2, 2, PelFmt(Rgb565::id), {1, 2, 3, 4});
  image->set_color_key(2);
  image->resize(*image, 2, 2, 1);
  EXPECT_EQ(pixels_of(*image), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  // Reallocating would have dropped the key, so its presence shows that the storage was left
  // alone.
  EXPECT_TRUE(image->has_color_key());
}

TEST(Resize, AtTheSameSizeIntoAnotherImageCopiesItExactly) {
  // Key pixels hold the key itself, also where the source's differ from it
  // in the bit the format ignores.
  const std::uint32_t key = 0x1234;
  // The first pixel is 0x9234. It matches the key 0x1234 once the ignored top bit is disregarded,
  // and arrives as exactly 0x1234. The last pixel isn't the key and keeps its top bit.
  auto source = image_of(3, 1, PelFmt(Rgbx5551::id), {0x8000 | key, 0x0042, 0x8043});
  source->set_color_key(key);
  // Another size and format with visible filler, so the destination has to take on the source's
  // format and leave none of its old pixels.
  auto destination = make_image(5, 5, Rgba8888::id, 0x77);
  destination->resize(*source, 3, 1, 2);
  EXPECT_EQ(destination->format().id(), Rgbx5551::id);
  EXPECT_EQ(pixels_of(*destination), (std::vector<std::uint32_t>{key, 0x0042, 0x8043}));
  EXPECT_TRUE(destination->has_color_key());
  EXPECT_EQ(destination->color_key(), key);
  EXPECT_EQ(destination->color_key_rgbx(), source->color_key_rgbx());

  // A paletted source brings a copy of its palette.
  const std::uint32_t entries[] = {0x000000, 0xFFFFFF};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 2, entries);
  auto indexed = image_of(2, 1, PelFmt(pel_fmt_index8, &palette), {1, 0});
  destination->resize(*indexed, 2, 1, 0);
  EXPECT_EQ(pixels_of(*destination), (std::vector<std::uint32_t>{1, 0}));
  ASSERT_NE(destination->format().palette(), nullptr);
  // The destination holds its own palette and doesn't depend on the lifetime of the one used to
  // build the source.
  EXPECT_NE(destination->format().palette(), &palette);
  EXPECT_EQ(destination->format().palette()->entry(1), 0xFFFFFFu);
}

TEST(Resize, InPlaceEqualsResizingASeparateCopy) {
  std::vector<std::uint32_t> pixels;
  // Adding 0x8000 to two out of three values varies the high bits. Sums above 0xFFFF lose their
  // upper part in the two-byte format, where write_raw stores only the low bytes. The key,
  // pixels[3], is 0x1B93 and fits both formats.
  for (std::uint32_t i = 0; i < 20; ++i) pixels.push_back(i * 0x0931 + (i % 3 == 0 ? 0 : 0x8000));
  for (const PelFmtId id : {Rgb888::id, Rgba4444::id}) {
    for (const bool keyed : {false, true}) {
      for (std::int32_t mode = 0; mode <= 4; ++mode) {
        // Narrower but taller, smaller both ways, and the same width with fewer rows, so the two
        // axes are scaled independently.
        for (const auto& [width, height] : {std::pair{3, 7}, std::pair{2, 2}, std::pair{5, 1}}) {
          SCOPED_TRACE(testing::Message() << "format " << id << (keyed ? " keyed" : "") << " mode " << mode << " to "
                                          << width << "x" << height);
          auto image = image_of(5, 4, PelFmt(id), pixels);
          auto copy = image_of(5, 4, PelFmt(id), pixels);
          if (keyed) {
            image->set_color_key(pixels[3]);
            copy->set_color_key(pixels[3]);
          }
          ImageRow expected;
          // The reference result has separate source and destination, so no pixel can be
          // overwritten before it is read.
          expected.resize(*copy, width, height, mode);
          image->resize(*image, width, height, mode);
          // Equality means the in-place path reads from a copy made before its own storage is
          // replaced.
          EXPECT_EQ(snapshot(*image), snapshot(expected));
          // Reallocation drops the key of an in-memory image, values kept.
          EXPECT_FALSE(image->has_color_key());
          EXPECT_EQ(image->color_key(), keyed ? pixels[3] : 0u);
        }
      }
    }
  }
}

TEST(Resize, AKeyedSourceDoesNotKeyAResizedDestination) {
  auto source = image_of(2, 2, PelFmt(Rgb565::id), {1, 2, 3, 4});
  source->set_color_key(1);
  ImageRow destination;
  destination.set_color_key(9);
  // Unlike the same-size copy, a scaled result doesn't take the source's key. The destination's
  // own key 9 goes with the reallocation.
  destination.resize(*source, 4, 4, 1);
  EXPECT_FALSE(destination.has_color_key());
}

// Indexes are picked, not blended, since a mean of two indexes would name an unrelated colour.
// Going from 4 to 2 pixels takes columns 1 and 3 in each mode, even those that mix colours in
// other formats.
TEST(Resize, PalettedImagesScaleTheirIndexesInEveryMode) {
  const std::uint32_t entries[] = {0x000000, 0x808080, 0xFFFFFF, 0xFF0000};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 4, entries);
  auto source = image_of(4, 1, PelFmt(pel_fmt_index8, &palette), {0, 1, 2, 3});
  for (std::int32_t mode = 0; mode <= 4; ++mode) {
    ImageRow destination;
    destination.resize(*source, 2, 1, mode);
    EXPECT_EQ(pixels_of(destination), (std::vector<std::uint32_t>{1, 3})) << mode;
    EXPECT_EQ(destination.format().palette()->entry(3), 0xFF0000u);
  }

  // With a key, the key fill has no routine for indexes: a same-size copy
  // fails after reallocating, an in-place resize before touching the image.
  source->set_color_key(2);
  ImageRow copy;
  // The width check after this shows the order: the destination has its new size by the time the
  // failure is raised.
  test::expect_not_implemented([&] { copy.resize(*source, 4, 1, 1); });
  EXPECT_EQ(copy.width(), 4);
  // In place the failure has to come first, because the image is also the only copy of its pixels.
  test::expect_not_implemented([&] { source->resize(*source, 2, 1, 1); });
  EXPECT_EQ(source->width(), 4);
  EXPECT_EQ(pixels_of(*source), (std::vector<std::uint32_t>{0, 1, 2, 3}));
  // Into another image at a new size, the indexes scale as before.
  copy.resize(*source, 2, 1, 3);
  EXPECT_EQ(pixels_of(copy), (std::vector<std::uint32_t>{1, 3}));
}

TEST(Resize, WithoutAKernelOnlyReallocates) {
  auto source = image_of(4, 2, PelFmt(Rgb565::id), std::vector<std::uint32_t>(8, 0x1111));
  auto word = make_image(4, 2, pel_fmt_word16, 0x11);
  // Modes 5 and -1 lie outside the 0 to 4 used in the other tests, and a 16-bit word format has no
  // channels to resample. Such calls don't throw: the destination gets the size and format, and
  // its pixel contents are not checked.
  for (const auto& [image, mode] :
       {std::pair{source.get(), 5}, std::pair{source.get(), -1}, std::pair{word.get(), 1}}) {
    ImageRow destination;
    destination.resize(*image, 2, 3, mode);
    EXPECT_EQ(destination.width(), 2);
    EXPECT_EQ(destination.height(), 3);
    EXPECT_EQ(destination.format().id(), image->format().id());
  }
}

TEST(Resize, RefusesSizesTheKernelsCannotStep) {
  auto source = image_of(2, 2, PelFmt(Rgb565::id), {1, 2, 3, 4});
  auto destination = image_of(1, 1, PelFmt(Rgb888::id), {7});
  // Zero is refused here although reallocate accepts it. Both the separate and the in-place form
  // must check before touching any storage.
  for (const auto& [width, height] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-3, 1}}) {
    EXPECT_THROW(destination->resize(*source, width, height, 1), std::invalid_argument);
    EXPECT_THROW(source->resize(*source, width, height, 1), std::invalid_argument);
  }
  // One past the limit of 32767, the largest signed 16-bit value. It is the source's side that is
  // too large here; the requested size is fine.
  auto wide = make_image(32768, 1, Rgb565::id);
  EXPECT_THROW(destination->resize(*wide, 2, 1, 0), std::invalid_argument);
  // A source without area has nothing to sample from.
  ImageRow empty;
  EXPECT_THROW(destination->resize(empty, 2, 1, 1), std::invalid_argument);
  // Nothing changed.
  EXPECT_EQ(pixels_of(*destination), (std::vector<std::uint32_t>{7}));
  // The old format shows that a refused call didn't even begin to reallocate.
  EXPECT_EQ(destination->format().id(), Rgb888::id);
  EXPECT_EQ(pixels_of(*source), (std::vector<std::uint32_t>{1, 2, 3, 4}));
  // The largest side the kernels hold still works.
  auto widest = make_image(32767, 1, Rgb565::id, 0x21);
  destination->resize(*widest, 3, 1, 1);
  // The source is uniform, each pixel made of two 0x21 bytes, so the result is 0x2121 wherever the
  // kernel samples.
  EXPECT_EQ(pixels_of(*destination), std::vector<std::uint32_t>(3, 0x2121));
}

}  // namespace
}  // namespace nurax::g
