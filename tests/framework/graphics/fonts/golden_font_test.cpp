/*
 * Draws a short text with the fixture image font and compares the result, pixel for pixel, with a
 * stored picture. The font's images pass through the font image loader hook, while the stored
 * picture is decoded directly, and both end as MemoryImage pixels. Sizes are compared before
 * pixels, so a change in layout shows up as a wrong width or height.
 */
#include "framework/graphics/fonts/golden_font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/graphics/fonts/font_test_support.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

// The fixtures are written by tools/font_fixtures/make_font_fixtures.
std::string Fixture(const char* name) {
  return (nurax::test::source_dir() / "tests/framework/graphics/fonts/fixtures" / name).string();
}

TEST(GoldenFont, DrawsTheGoldenPictureExactly) {
  test::PopupRecorder app;
  const test::FileImageLoader loader;
  ImageFont font(&app, Fixture(test::golden_descriptor_name));
  ASSERT_TRUE(font.mData->mLoaded) << app.mPopups.at(0);
  ASSERT_EQ(font.mActiveLayers.size(), 2u);
  const std::unique_ptr<ImageLib::Image> golden = ImageLib::GetImage(Fixture(test::golden_picture_name), false);
  ASSERT_TRUE(golden);
  const auto expected = test::ToMemoryImage(*golden);

  const auto picture = test::DrawGoldenPicture(font);
  ASSERT_EQ(picture->GetWidth(), expected->GetWidth());
  ASSERT_EQ(picture->GetHeight(), expected->GetHeight());
  const std::vector<std::uint32_t> pixels = test::Pixels(*picture);
  EXPECT_EQ(pixels, test::Pixels(*expected));
  // Both the face's light and the shadow's dark glyph pixels are there.
  const auto lighter = [](std::uint32_t p) { return (p & 0xFF) > (test::golden_background & 0xFF) + 40; };
  // The low byte is blue, 0x70 or 112 in the background, so lighter means above 152 and darker
  // below 72.
  const auto darker = [](std::uint32_t p) { return (p & 0xFF) + 40 < (test::golden_background & 0xFF); };
  EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), lighter), 40);
  EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), darker), 20);
}

}  // namespace
}  // namespace Lark
