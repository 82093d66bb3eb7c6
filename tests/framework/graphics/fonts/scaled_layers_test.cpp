#include <gtest/gtest.h>

#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/image.h"
#include "framework/graphics/pixel_array.h"

namespace Lark {
namespace {

// A glyph sheet of 481 DejaVu cells scaled up no longer fits one row of an
// image: it wraps into rows instead of failing to allocate.
TEST(ScaledLayers, WideSheetsWrapIntoRows) {
  SysFont sys("DejaVu Sans", 12, false, false, false);
  std::unique_ptr<ImageFont> font = sys.CreateImageFont();
  ASSERT_TRUE(font);
  font->mData->mLayers.front().mPointSize = 16;
  font->SetPointSize(20);
  font->Prepare();
  const ActiveFontLayer& layer = font->mActiveLayers.front();
  ASSERT_TRUE(layer.mOwnsScaledImage);
  const int width = layer.mLayerImage->GetWidth();
  const int height = layer.mLayerImage->GetHeight();
  EXPECT_LE(width, max_image_side);
  const Rect* last = FindCharRect(layer, L'\u04FF');
  const Rect* a = FindCharRect(layer, L'A');
  EXPECT_GT(last->mY, 0);
  EXPECT_EQ(a->mY, 0);
  EXPECT_LE(last->mX + last->mWidth, width);
  EXPECT_LE(last->mY + last->mHeight, height);
  EXPECT_EQ(font->CharWidth(L'A'), sys.CharWidth(L'A') * 20 / 16);
}

}  // namespace
}  // namespace Lark
