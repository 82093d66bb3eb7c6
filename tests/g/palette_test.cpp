/*
 * Checks colour tables: finding the entry nearest to a colour, converting the entries to another
 * pixel format, and copying. Each test loads raw entries with set_entries, in the format named
 * there, and reads them back through one of these routes. Converted entries are cached inside the
 * palette, so the order of converted, set_entries and assignment matters to what a later call may
 * return.
 */
#include "g/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "g/pixel_types.h"

namespace nurax::g {
namespace {

// The entries are read after the caller's vector may be gone, so set_entries has to copy them.
Palette rgbx_palette(const std::vector<std::uint32_t>& colours) {
  Palette palette;
  palette.set_entries(Rgbx8888::id, static_cast<std::uint32_t>(colours.size()), colours.data());
  return palette;
}

TEST(Palette, NearestIndex) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> entries;
    std::uint32_t colour;
    std::uint32_t expected;
  };
  // The distance is the sum of squared channel differences, and it has to be below 10000 to count.
  // Blue 0x64 is 100, whose square is exactly 10000, so index 0 is returned as the fallback; 0x63
  // is 99, and 9801 is accepted. In the last case entry 2 differs by 1 in blue, while the others
  // are off by 16 in one channel and 15 in blue.
  const Case cases[] = {
      {"empty palette", {}, 0x123456, 0},
      {"nothing under 10000 gives 0", {0xFFFFFF, 0x000064}, 0x000000, 0},
      {"just under 10000", {0xFFFFFF, 0x000063}, 0x000000, 1},
      {"a tie goes to the lower index", {0xFFFFFF, 0x000010, 0x100000}, 0, 1},
      {"an exact match returns at once", {0x000001, 0x0A0B0C, 0x0A0B0C}, 0x0A0B0C, 1},
      {"the top byte of the colour and entries is unused", {0xFF000000, 0x00FFFFFF}, 0xFFFFFFFF, 1},
      {"red, green and blue all count", {0x100000, 0x001000, 0x000010}, 0x00000F, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgbx_palette(c.entries).nearest_index(c.colour), c.expected) << c.what;
  }
}

TEST(Palette, NearestIndexWidens16BitEntries) {
  const std::uint16_t rgb565[] = {0xF800, 0x001F};  // red, blue
  Palette palette;
  palette.set_entries(Rgb565::id, 2, rgb565);
  // Entries are widened before comparing: 0x001F becomes 0x0000FF, an exact match.
  EXPECT_EQ(palette.nearest_index(0x0000FF), 1u);
  EXPECT_EQ(palette.nearest_index(0xFF0000), 0u);
}

TEST(Palette, ConvertedIsCachedPerTarget) {
  Palette palette = rgbx_palette({0xAA0000FF, 0x0000FF00});
  const std::uint8_t* as565 = palette.converted(Rgb565::id);
  const std::uint16_t expected565[] = {0x001F, 0x07E0};
  EXPECT_EQ(std::memcmp(as565, expected565, sizeof expected565), 0);
  // The same pointer shows that the second call reuses the first conversion.
  EXPECT_EQ(palette.converted(Rgb565::id), as565);

  const std::uint8_t* as888 = palette.converted(Rgb888::id);
  // Three bytes per entry, blue first: 0x0000FF is stored as FF 00 00.
  const std::uint8_t expected888[] = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00};
  EXPECT_EQ(std::memcmp(as888, expected888, sizeof expected888), 0);

  // Every byte index stays inside the copy; indexes past the count read 0.
  const std::uint8_t* again = palette.converted(Rgb565::id);
  // Index 255 is at bytes 510 and 511, so the copy spans 256 entries although the palette has two.
  // An index pixel can be looked up without checking the count.
  EXPECT_EQ(again[2 * 255], 0);
  EXPECT_EQ(again[2 * 255 + 1], 0);
}

TEST(Palette, CopyTakesEntriesAndDropsTheCache) {
  Palette source = rgbx_palette({0x010203});
  Palette target = rgbx_palette({0x0A0B0C, 0x0D0E0F});
  // Fills the cache first, so the assignment has an old conversion to drop.
  target.converted(Rgb565::id);
  target = source;
  EXPECT_EQ(target.count(), 1u);
  EXPECT_EQ(target.entry_format(), Rgbx8888::id);
  EXPECT_EQ(target.entry(0), 0x010203u);
  const std::uint8_t expected[] = {0x03, 0x02, 0x01};
  EXPECT_EQ(std::memcmp(target.converted(Rgb888::id), expected, 3), 0);
}

// The output is red, green, blue and a flags byte. Rgbx8888 leaves the flags alone, while Rgba8888
// puts its alpha there.
TEST(Palette, ToPaletteEntry) {
  Palette palette = rgbx_palette({0xAA112233});
  std::uint8_t out[4] = {9, 9, 9, 0x77};
  palette.to_palette_entry(out, 0);
  EXPECT_EQ((std::vector<std::uint8_t>(out, out + 4)),
            (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x77}));  // flags left as they were

  palette.set_entries(Rgba8888::id, 1, std::vector<std::uint32_t>{0xAA112233}.data());
  palette.to_palette_entry(out, 0);
  EXPECT_EQ((std::vector<std::uint8_t>(out, out + 4)), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0xAA}));

  palette.to_palette_entry(out, 1);  // past the count
  EXPECT_EQ((std::vector<std::uint8_t>(out, out + 4)), (std::vector<std::uint8_t>(4, 0)));

  const std::uint16_t rgb565[] = {0xFFFF};
  palette.set_entries(Rgb565::id, 1, rgb565);
  // Nonzero filler shows that 16-bit entries clear the four bytes rather than leave them alone.
  std::fill_n(out, 4, std::uint8_t{9});
  palette.to_palette_entry(out, 0);
  EXPECT_EQ((std::vector<std::uint8_t>(out, out + 4)), (std::vector<std::uint8_t>(4, 0)));
}

}  // namespace
}  // namespace nurax::g
