/*
 * Writes lossless WebP bytes to a temporary folder and reads them back through the reader.
 * Damaged, empty and missing files must all give null.
 */
#include "framework/graphics/image_files/webp_reader.h"

#include <gtest/gtest.h>

#include "framework/graphics/image_files/image_fixtures.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

TEST(WebPReader, DecodesWithAlphaAndRefusesOtherBytes) {
  const nurax::test::TempDir dir;
  const std::vector<std::uint32_t> pattern = test::Pattern(5, 3, true);
  dir.write("a.webp", test::WebPBytes(5, 3, pattern));
  const auto image = GetWebPImage(dir / "a.webp");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mWidth, 5);
  EXPECT_EQ(image->mHeight, 3);
  // Lossless coding allows an exact comparison, alpha included, with no tolerance as for JPEG.
  EXPECT_EQ(test::PixelsOf(*image), pattern);

  dir.write("bad.webp", "RIFF\x10\x00\x00\x00WEBPVP8L");
  dir.write("empty.webp", "");
  EXPECT_EQ(GetWebPImage(dir / "bad.webp"), nullptr);
  EXPECT_EQ(GetWebPImage(dir / "empty.webp"), nullptr);
  EXPECT_EQ(GetWebPImage(dir / "missing.webp"), nullptr);
}

}  // namespace
}  // namespace ImageLib
