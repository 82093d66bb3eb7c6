/*
 * Checks the system font's measures and the glyph sheet it draws from. CreateImageFont lays the
 * letters out in equal cells of an image and returns an ImageFont over it, whose rectangles the
 * tests look up. Drawing uses such a sheet too, made at the first DrawString and not with the
 * font.
 */
#include "framework/graphics/fonts/sys_font.h"

#include <gtest/gtest.h>

#include "framework/graphics/draw_test_images.h"
#include "framework/graphics/graphics.h"

namespace Lark {
namespace {

// fonts-dejavu-core is installed by the project's scripts.
constexpr const char* pinned_face = "DejaVu Sans";

TEST(SysFont, PointSizeToPixels) {
  // 12 x 96 / 72 is exactly 16; -7 x 96 / 72 is -9.33 and gives -9.
  EXPECT_EQ(MulDiv(12, 96, 72), 16);
  EXPECT_EQ(MulDiv(-7, 96, 72), -9);
  SysFont font(pinned_face, 12, false, false, false);
  EXPECT_EQ(font.mPixelHeight, 16);
  EXPECT_GT(font.GetAscent(), 0);
  EXPECT_GT(font.GetHeight(), font.GetAscent());
  EXPECT_EQ(font.StringWidth(L""), 0);
  // No kerning is added between the two letters.
  EXPECT_EQ(font.StringWidth(L"WA"), font.CharWidth(L'W') + font.CharWidth(L'A'));
}

TEST(SysFont, HoldsOnlyTheLettersOfItsGlyphSheet) {
  SysFont font(pinned_face, 12, false, false, false);
  EXPECT_TRUE(font.HasGlyph(L'e'));
  EXPECT_TRUE(font.HasGlyph(L'\u00EB'));
  EXPECT_TRUE(font.HasGlyph(L'\u0416'));
  // The face has these, but the sheet it draws from does not: they would
  // show as the page-0 letter of their low byte.
  EXPECT_GT(font.CharWidth(L'\u05E9'), 0);
  EXPECT_FALSE(font.HasGlyph(L'\u05E9'));
  EXPECT_FALSE(font.HasGlyph(L'\u0100'));
  EXPECT_FALSE(font.HasGlyph(static_cast<wchar_t>(-1)));
}

TEST(SysFont, GlyphSheetCells) {
  SysFont font(pinned_face, 12, false, false, false);
  const int c = 2 * font.CharWidth(L'W');
  std::unique_ptr<ImageFont> glyphs = font.CreateImageFont();
  ASSERT_TRUE(glyphs);
  const ActiveFontLayer& layer = glyphs->mActiveLayers.front();
  // DejaVu's W at 16 px is 16 wide: 514 cells of 32 would pass 16384, so
  // the sheet holds 512 a row, enough for the 481 used.
  ASSERT_EQ(c, 32);
  EXPECT_EQ(layer.mLayerImage->GetWidth(), 512 * c);
  EXPECT_EQ(layer.mLayerImage->GetHeight(), 2 * font.GetHeight());
  // Codes 31 to 255 take cells 0 to 224, and U+0400 to U+04FF take cells 225 to 480, 481 in all.
  // Code 233 therefore sits in cell 202.
  EXPECT_EQ(FindCharRect(layer, 31)->mX, 0);
  EXPECT_EQ(FindCharRect(layer, L'\u00E9')->mX, (233 - 31) * c);
  EXPECT_EQ(FindCharRect(layer, L'\u0416')->mX, (225 + 0x16) * c);
  EXPECT_EQ(FindCharRect(layer, L'\u04FF')->mX, 480 * c);
  // With no page for U+0141, the lookup goes by its low byte, 0x41, on page 0.
  EXPECT_EQ(FindCharRect(layer, L'\u0141')->mX, FindCharRect(layer, 0x41)->mX);
  EXPECT_EQ(FindCharData(*layer.mBaseLayer, L'\u0416')->mWidth, font.CharWidth(L'\u0416'));
  EXPECT_EQ(glyphs->GetAscent(), font.GetAscent());
}

TEST(SysFont, LargeFontsWrapTheirCells) {
  SysFont font(pinned_face, 60, false, false, false);
  std::unique_ptr<ImageFont> glyphs = font.CreateImageFont();
  ASSERT_TRUE(glyphs);
  const ActiveFontLayer& layer = glyphs->mActiveLayers.front();
  EXPECT_LE(layer.mLayerImage->GetWidth(), sys_font_max_side);
  EXPECT_LE(layer.mLayerImage->GetHeight(), sys_font_max_side);
  const Rect* zhe = FindCharRect(layer, L'\u0416');
  // The letter's cell is number 247, so a y above 0 means the first row ended before it.
  EXPECT_GT(zhe->mY, 0);
  EXPECT_LE(zhe->mX + zhe->mWidth, layer.mLayerImage->GetWidth());
}

TEST(SysFont, DrawsTheGlyphAtThePen) {
  SysFont font(pinned_face, 12, false, false, false);
  auto dest = test::Filled(40, 30, 0xFF000000);
  Graphics g(dest.get());
  EXPECT_FALSE(font.mGlyphFont);
  font.DrawString(&g, 5, 20, L"\u0416", Color(255, 255, 255), Rect(0, 0, 40, 30));
  ASSERT_TRUE(font.mGlyphFont);
  int lit = 0;
  // Starts at the picture's width, so the upper check on left fails if no pixel is lit.
  int left = 40;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      // More than half lit, which leaves out faint edge pixels.
      if ((test::PixelAt(*dest, x, y) & 0xFF) > 128) {
        ++lit;
        left = std::min(left, x);
        EXPECT_LT(y, 21);
        EXPECT_GE(y, 20 - font.GetAscent());
      }
    }
  }
  EXPECT_GT(lit, 10);
  EXPECT_GE(left, 5);
  EXPECT_LT(left, 8);
  EXPECT_FALSE(font.Duplicate()->GetHeight() == 0);
}

}  // namespace
}  // namespace Lark
