/*
 * Checks how single pixel values move between formats. PelFmt picks the conversion at run time
 * from two format ids, going through the palette when the source is indexed, while copy_pixel is
 * the compile-time form that merges a source pixel into an existing destination value. The tests
 * pin down rounding, the treatment of ignored bits, and the value 0 for pairs that have no
 * conversion. The palette test covers ownership: a format built from a pointer only refers to the
 * palette, and copies hold their own.
 */
#include "g/pel_fmt.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "g/palette.h"
#include "g/pixel_convert.h"
#include "g/pixel_types.h"

namespace nurax::g {
namespace {

struct ConvertCase {
  PelFmtId from;
  std::uint32_t value;
  PelFmtId to;
  std::uint32_t expected;
};

TEST(PelFmt, ConvertPixel) {
  // Widening repeats a channel's top bits below it: green 1 of 6 bits gives 4, and red 16 of 5
  // bits gives 128 + 4 = 0x84, so the maximum maps to 0xFF. Narrowing keeps the top bits without
  // rounding, so 0x7F becomes 7 in four bits. A one-bit alpha is therefore set from 0x80 upwards.
  const ConvertCase cases[] = {
      {Rgb565::id, 0x07E0, Rgb888::id, 0x00FF00},      // green all ones
      {Rgb565::id, 0x0020, Rgb888::id, 0x000400},      // green 1
      {Rgb565::id, 0x8000, Rgb888::id, 0x840000},      // red 16
      {Rgb565::id, 0x07E0, Rgba8888::id, 0xFF00FF00},  // no alpha: alpha max
      {Rgb565::id, 0xF81F, Rgba4444::id, 0xFF0F},
      {Rgbx4444::id, 0xF100, Rgb888::id, 0x110000},  // ignored nibble dropped
      {Rgba5551::id, 0x7FFF, Rgba8888::id, 0x00FFFFFF},
      {Rgba5551::id, 0x8000, Rgba8888::id, 0xFF000000},
      {Rgba8888::id, 0x80808080, Rgb565::id, 0x8410},  // 128 -> 16, 32, 16
      {Rgba8888::id, 0x7F7F7F7F, Rgba4444::id, 0x7777},
      {Rgba8888::id, 0x80000000, Rgba5551::id, 0x8000},
      {Rgba8888::id, 0x7F000000, Rgba5551::id, 0x0000},
      {Rgbx8888::id, 0xAB123456, Rgbx8888::id, 0x00123456},  // same type: top byte cleared
      {Rgbx8888::id, 0xAB123456, Rgba8888::id, 0xFF123456},
      {Rgba8888::id, 0xAB123456, Rgbx8888::id, 0x00123456},
      {Rgba8888::id, 0xAB123456, Rgb888::id, 0x00123456},
      {Rgbx5551::id, 0x8123, Rgbx5551::id, 0x8123},    // same type: unchanged
      {Rgb888::id, 0xFF123456, Rgb888::id, 0x123456},  // three bytes read
      {Rgb565::id, 0xABCD07E0, Rgb888::id, 0x00FF00},  // two bytes read
      {Rgb888::id, 0xFFFFFF, pel_fmt_none, 0},
      {Rgb888::id, 0xFFFFFF, pel_fmt_index8, 0},
      {Rgb888::id, 0xFFFFFF, pel_fmt_word16, 0},
      {Rgb888::id, 0xFFFFFF, pel_fmt_word32, 0},
      {Rgb888::id, 0xFFFFFF, pel_fmt_bytes16, 0},
      {Rgb888::id, 0xFFFFFF, 13, 0},
      {pel_fmt_index8, 5, Rgb888::id, 0},  // index without a palette
      {pel_fmt_word16, 0xFFFF, Rgb888::id, 0},
  };
  for (const ConvertCase& c : cases) {
    EXPECT_EQ(PelFmt(c.from).convert_pixel(c.value, c.to), c.expected)
        << std::hex << c.value << " from " << c.from << " to " << c.to;
  }
}

TEST(PelFmt, ConvertPixelThroughPalette) {
  // Low byte first, so 00 F8 is 0xF800.
  const std::uint8_t entries[] = {0x00, 0xF8, 0xE0, 0x07};  // Rgb565 red, green
  Palette palette;
  palette.set_entries(Rgb565::id, 2, entries);
  const PelFmt format(pel_fmt_index8, &palette);
  EXPECT_EQ(format.convert_pixel(0, Rgba8888::id), 0xFFFF0000u);
  EXPECT_EQ(format.convert_pixel(1, Rgb888::id), 0x00FF00u);
  EXPECT_EQ(format.convert_pixel(2, Rgb888::id), 0u);  // past the count
  // Green 0xF0 is 15 away from the entry's 0xFF, a squared distance of 225, well within the
  // palette's limit. The alpha of 0 plays no part.
  EXPECT_EQ(format.from_rgba8888(0x0000F000), 1u);     // nearest: green
}

TEST(PelFmt, FromRgba8888WithoutPalette) {
  EXPECT_EQ(PelFmt(Rgb565::id).from_rgba8888(0x80FF0000), 0xF800u);
  // Alpha 0x80 narrows to the nibble 8; Rgb565 above has nowhere to keep it.
  EXPECT_EQ(PelFmt(Rgba4444::id).from_rgba8888(0x80FF0000), 0x8F00u);
  EXPECT_EQ(PelFmt(pel_fmt_word32).from_rgba8888(0x80FF0000), 0u);
}

TEST(PelFmt, CopiesOwnTheirPalette) {
  const std::uint8_t entries[] = {1, 2, 3};
  Palette palette;
  palette.set_entries(Rgb888::id, 1, entries);
  const PelFmt referring(pel_fmt_index8, &palette);
  EXPECT_FALSE(referring.owns_palette());
  {
    // The inner scope destroys the copies before the original is read again below.
    PelFmt copy;
    copy = referring;
    EXPECT_TRUE(copy.owns_palette());
    ASSERT_NE(copy.palette(), &palette);
    // The bytes 1, 2, 3 are read low first.
    EXPECT_EQ(copy.palette()->entry(0), 0x030201u);
    const PelFmt copy_of_copy(copy);
    EXPECT_NE(copy_of_copy.palette(), copy.palette());
    PelFmt& same = copy;
    // Assigning through a reference is still self-assignment: releasing the old palette before
    // copying would read freed memory.
    copy = same;  // self-assignment keeps the palette
    EXPECT_EQ(copy.palette()->entry(0), 0x030201u);
    // Taking over a format without a palette must also let go of the one held.
    copy = PelFmt(Rgb565::id);
    EXPECT_EQ(copy.palette(), nullptr);
    EXPECT_EQ(copy.id(), Rgb565::id);
  }
  EXPECT_EQ(palette.entry(0), 0x030201u);  // the original outlives the copies
}

// The template arguments are destination, then source; the call takes the old destination value,
// then the source pixel.
TEST(PixelConvert, InPlaceWriteKeepsIgnoredBits) {
  // Rgbx4444 keeps its top nibble; Rgba4444 writes alpha there.
  EXPECT_EQ((copy_pixel<Rgbx4444, Rgb888>(0xF000, 0x00FF00)), 0xF0F0u);
  // The same result as above for another reason: the old value has no top nibble, and a source
  // without alpha gives full alpha.
  EXPECT_EQ((copy_pixel<Rgba4444, Rgb888>(0x0000, 0x00FF00)), 0xF0F0u);
  EXPECT_EQ((copy_pixel<Rgbx8888, Rgb565>(0xAB000000, 0x07E0)), 0xAB00FF00u);
  // The old value supplies the ignored top bit and the source the 15 colour bits. The source's
  // clear alpha bit isn't carried over.
  EXPECT_EQ((copy_pixel<Rgbx5551, Rgba5551>(0x8000, 0x7FFF)), 0xFFFFu);
  // Whole-pixel copies take the source's ignored bits.
  EXPECT_EQ((copy_pixel<Rgbx5551, Rgbx5551>(0x0000, 0x8001)), 0x8001u);
  // Between the two 32-bit types the pixel is copied whole, so alpha 0x7F lands in the ignored
  // byte instead of the old 0 being kept.
  EXPECT_EQ((copy_pixel<Rgbx8888, Rgba8888>(0x00000000, 0x7F010203)), 0x7F010203u);
}

}  // namespace
}  // namespace nurax::g
