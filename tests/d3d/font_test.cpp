/*
 * Checks how a font picks its glyph sheet's size, where glyphs lie on it, and what its texels
 * hold. The DeviceTest cases build real fonts on the fixture's device and read them through
 * glyph(), glyph_map() and the sheet texture. Glyph edges are fractions of the sheet's side, so
 * tests multiply by 256 to get texels on the default sheet.
 */
#include "d3d/font.h"

#include <gtest/gtest.h>

#include <cmath>

#include "d3d/surface.h"
#include "d3d/texture.h"
#include "d3d_fixture.h"

namespace nurax::g::d3d::test {
namespace {

using namespace platform;

TEST(FontSheet, SizeGrowsWithThePointSize) {
  // Each pair of sizes sits on a boundary: 20 points still fits 256 texels and 21 needs 512, while
  // 40 fits 512 and 41 needs 1024.
  EXPECT_EQ(Font::sheet_size(11), 256u);
  EXPECT_EQ(Font::sheet_size(20), 256u);
  EXPECT_EQ(Font::sheet_size(21), 512u);
  EXPECT_EQ(Font::sheet_size(40), 512u);
  EXPECT_EQ(Font::sheet_size(41), 1024u);
}

TEST_F(DeviceTest, TheDefaultFontHoldsItsCharactersOnAnA4R4G4B4Sheet) {
  const Font& font = *device_->default_font();
  const Texture& texture = *font.texture();
  EXPECT_EQ(texture.width(), 256u);
  EXPECT_EQ(texture.height(), 256u);
  EXPECT_EQ(texture.format(), D3DFMT_A4R4G4B4);
  EXPECT_EQ(texture.pool(), D3DPOOL_MANAGED);
  EXPECT_EQ(font.first_character(), 32u);
  EXPECT_EQ(font.last_character(), 128u);
  // Both ends of the range count: 128 - 32 + 1 = 97.
  EXPECT_EQ(font.glyph_map().size(), 97u);
  EXPECT_GT(font.space_width(), 0.0f);

  // Glyphs lie on the sheet in rows, left to right, one texel apart.
  const GlyphRect& a = font.glyph('A');
  const GlyphRect& b = font.glyph('B');
  EXPECT_GT(a.right, a.left);
  EXPECT_GT(a.bottom, a.top);
  EXPECT_FLOAT_EQ(a.left * 256.0f, std::round(a.left * 256.0f));  // left u is x / d
  // B may have wrapped to the next row, where the one-texel gap to A means nothing.
  if (b.top == a.top) {
    EXPECT_FLOAT_EQ(b.left * 256.0f, a.right * 256.0f + 1.0f);
  }
  // Codes beyond either end of the range 32 to 128 give an empty rectangle.
  EXPECT_EQ(font.glyph(300), GlyphRect{});
  EXPECT_EQ(font.glyph(31), GlyphRect{});

  // Texels are white with the coverage as alpha, or wholly transparent.
  std::unique_ptr<Surface> sheet = const_cast<Texture&>(texture).get_surface(0);
  bool full = false;
  bool empty = false;
  for (std::int32_t y = 0; y < sheet->height(); ++y) {
    for (std::int32_t x = 0; x < sheet->width(); ++x) {
      const std::uint32_t texel = sheet->get_pixel(x, y);
      // The low twelve bits are red, green and blue, so 0x0FFF there is white; the top four are
      // alpha.
      ASSERT_TRUE(texel == 0 || (texel & 0x0FFF) == 0x0FFF) << std::hex << texel;
      full = full || texel == 0xFFFF;
      empty = empty || texel == 0;
    }
  }
  EXPECT_TRUE(full);
  EXPECT_TRUE(empty);
  // Inside the glyph of a full stop there is ink.
  const GlyphRect& dot = font.glyph('.');
  bool ink = false;
  // Right and bottom edges are exclusive, so the loops stop before them.
  for (auto y = static_cast<std::int32_t>(dot.top * 256); y < static_cast<std::int32_t>(dot.bottom * 256); ++y) {
    for (auto x = static_cast<std::int32_t>(dot.left * 256); x < static_cast<std::int32_t>(dot.right * 256); ++x) {
      ink = ink || sheet->get_pixel(x, y) != 0;
    }
  }
  EXPECT_TRUE(ink);
}

TEST_F(DeviceTest, LargerFontsTakeLargerSheets) {
  struct Case {
    std::int32_t points;
    std::uint32_t side;
  };
  for (const Case c : {Case{20, 256}, Case{21, 512}, Case{41, 1024}}) {
    Font font;
    font.create(device_.get(), "DejaVu Sans", c.points, false, true, 'A', 'Z');
    EXPECT_EQ(font.texture()->width(), c.side) << c.points;
    EXPECT_EQ(font.glyph_map().size(), 26u);
    // Without code 32 in the range there is no space width.
    EXPECT_EQ(font.space_width(), 0.0f);
    EXPECT_EQ(font.glyph(' '), GlyphRect{});
  }
}

TEST_F(DeviceTest, CreatingAgainReplacesTheSheet) {
  Font font;
  font.create(device_.get(), "Arial", 11, false, false, 32, 40);
  // Counted after the first create, so a sheet left behind by the second would show as one
  // resource more.
  const std::size_t resources = device_->resource_count();
  font.create(device_.get(), "Arial", 11, false, false, 48, 57);
  EXPECT_EQ(device_->resource_count(), resources);
  EXPECT_EQ(font.glyph_map().size(), 10u);
  // The space belonged to the first range, 32 to 40, and must not survive into 48 to 57.
  EXPECT_EQ(font.glyph(' '), GlyphRect{});
  EXPECT_GT(font.glyph('0').right, 0.0f);
}

}  // namespace
}  // namespace nurax::g::d3d::test
