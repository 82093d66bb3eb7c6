/*
 * Writes images to a temporary folder and reads them back with the matching reader, so each format
 * is judged by what survives the round trip. PNG must return the exact pixels with their alpha,
 * while JPEG may differ slightly in colour and comes back opaque. The failure cases check that
 * both writers report false for a missing folder and for an image without pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/graphics/image_files/image_fixtures.h"
#include "framework/graphics/image_files/jpeg_reader.h"
#include "framework/graphics/image_files/jpeg_writer.h"
#include "framework/graphics/image_files/png_reader.h"
#include "framework/graphics/image_files/png_writer.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

// Allocate has to come first, since it provides the mBits that the copy fills. The copy does not
// check sizes, so pixels must hold no more than width x height values. EXPECT is used because
// ASSERT cannot leave a function that returns a value.
std::unique_ptr<Image> MakeImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
  auto image = std::make_unique<Image>();
  EXPECT_TRUE(image->Allocate(width, height));
  std::copy(pixels.begin(), pixels.end(), image->mBits.get());
  return image;
}

TEST(ImageWriters, PngKeepsColourAndAlpha) {
  const nurax::test::TempDir dir;
  std::vector<std::uint32_t> pixels = test::Pattern(7, 5, true);
  // Strong red at half alpha shows that the colour is stored as it is: multiplied by its alpha it
  // would come back near 0x80800000.
  pixels[0] = 0x80FF0000;
  ASSERT_TRUE(WritePNGImage(dir / "a.png", *MakeImage(7, 5, pixels)));
  const auto back = GetPNGImage(dir / "a.png");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->mWidth, 7);
  EXPECT_EQ(test::PixelsOf(*back), pixels);

  // In 0x12345678 each colour byte is larger than the alpha byte, which premultiplied pixels could
  // not hold.
  ASSERT_TRUE(WritePNGImage(dir / "one.png", *MakeImage(1, 1, {0x12345678})));
  EXPECT_EQ(test::PixelsOf(*GetPNGImage(dir / "one.png")), std::vector<std::uint32_t>{0x12345678});
}

TEST(ImageWriters, JpegKeepsColourWithoutAlpha) {
  const nurax::test::TempDir dir;
  // The alpha of 0x80 must be dropped, not blended in: red has to stay near 255 instead of falling
  // to about 128. The tolerance of 4 allows for lossy compression.
  ASSERT_TRUE(WriteJPEGImage(dir / "a.jpg", *MakeImage(16, 16, std::vector<std::uint32_t>(256, 0x80FF0000)), 95));
  const auto back = GetJPEGImage(dir / "a.jpg");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->mWidth, 16);
  for (std::uint32_t pixel : test::PixelsOf(*back)) {
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 255, 4);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 0, 4);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0, 4);
  }
}

TEST(ImageWriters, FailWithoutFolderOrPixels) {
  const nurax::test::TempDir dir;
  const auto image = MakeImage(2, 2, {1, 2, 3, 4});
  EXPECT_FALSE(WritePNGImage(dir / "missing/a.png", *image));
  EXPECT_FALSE(WriteJPEGImage(dir / "missing/a.jpg", *image, 80));
  // A failed write must not create the folder as a side effect.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));

  const Image empty;
  EXPECT_FALSE(WritePNGImage(dir / "empty.png", empty));
  EXPECT_FALSE(WriteJPEGImage(dir / "empty.jpg", empty, 80));
}

}  // namespace
}  // namespace ImageLib
