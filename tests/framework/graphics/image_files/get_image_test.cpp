/*
 * Checks how an image path becomes pixels: which file and reader are chosen, and how a companion
 * file supplies the alpha. Each test writes tiny files whose colours tell them apart, calls
 * GetImage and compares the pixels, then asks ResolveImageFiles for the names behind the same
 * path. A companion is named with an underscore before or after the base name, and its blue
 * channel becomes the alpha of the main image. The last test covers the size limit on its own.
 */
#include "framework/graphics/image_files/get_image.h"

#include <gtest/gtest.h>

#include "framework/graphics/image_files/image_fixtures.h"
#include "pak/pak_test_support.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

using test::PixelsOf;

// Paths relative to a fresh current folder, as the game names its data.
class GetImageTest : public testing::Test {
 protected:
  // One grey for the whole square, as the tests expect the exact value back from a lossy format.
  void WriteGreyJpeg(const std::string& name, int side, std::uint8_t grey) const {
    mDir.write(name,
               test::JpegBytes(side, side, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), grey)));
  }
  void WriteTga(const std::string& name, std::uint32_t pixel) const {
    mDir.write(name, test::TgaBytes(1, 1, 32, {pixel}));
  }

  const nurax::test::TempDir mDir;
  const Lark::test::ScopedCurrentFolder mFolder{mDir.path().string()};
};

TEST_F(GetImageTest, ExtensionChoosesTheReader) {
  mDir.write("ball.png", test::PngBytes([] {
               test::PngFile png;
               png.width = 1;
               png.height = 1;
               png.colorType = 2;  // RGB
               png.samples = {1, 2, 3};
               return png;
             }()));
  WriteGreyJpeg("only.jpg", 8, 0x80);
  // The two files called both differ in blue, 0A here and 0B in the GIF, so the pixel tells which
  // one was read.
  WriteTga("both.tga", 0xFF00000A);
  mDir.write("both.gif", test::SimpleGif(1, 1, {0}, {0x00000B}));
  // The dot in the folder name must not be taken for the start of an extension.
  mDir.write("img.v2/pic.tga", test::TgaBytes(1, 1, 32, {0xFF00000C}));

  struct Case {
    const char* path;
    std::uint32_t firstPixel;  // 0: no image
    const char* file;          // what ResolveImageFiles names
  };
  // A path with an extension is tried in that format alone, in either letter case; a path without
  // one goes through the formats in turn.
  const Case cases[] = {
      {"ball", 0xFF010203, "ball.png"},  // ".tga", ".jpg" and ".gif" are missing
      {"ball.png", 0xFF010203, "ball.png"},
      {"ball.PNG", 0xFF010203, "ball.png"},
      {"only.png", 0, ""},  // only.jpg exists, but the extension says PNG
      {"only", 0xFF808080, "only.jpg"},
      {"both", 0xFF00000A, "both.tga"},  // TGA comes first
      {"both.gif", 0xFF00000B, "both.gif"},
      {"ball.bmp", 0, ""},  // no reader for it
      {"img.v2/pic", 0xFF00000C, "img.v2/pic.tga"},
      {"missing", 0, ""},
  };
  for (const Case& c : cases) {
    const auto image = GetImage(c.path);
    // Zero can stand for no image because the expected pixels here are opaque and start with FF.
    if (c.firstPixel == 0) {
      EXPECT_EQ(image, nullptr) << c.path;
    } else {
      ASSERT_NE(image, nullptr) << c.path;
      EXPECT_EQ(image->mBits[0], c.firstPixel) << c.path;
    }
    const ImageFiles files = ResolveImageFiles(c.path, true);
    EXPECT_EQ(files.mImageFile, c.file) << c.path;
    EXPECT_EQ(files.mAlphaFile, "") << c.path;
  }
}

TEST_F(GetImageTest, CompanionBlueBecomesAlpha) {
  WriteGreyJpeg("img/ball.jpg", 8, 0x80);
  WriteGreyJpeg("img/_ball.jpg", 8, 0x40);
  const auto image = GetImage("img/ball.jpg");
  ASSERT_NE(image, nullptr);
  // Grey 0x40 has blue 0x40, which becomes the alpha over the main image's 0x808080.
  EXPECT_EQ(PixelsOf(*image), std::vector<std::uint32_t>(64, 0x40808080));
  const ImageFiles files = ResolveImageFiles("img/ball.jpg", true);
  EXPECT_EQ(files.mImageFile, "img/ball.jpg");
  EXPECT_EQ(files.mAlphaFile, "img/_ball.jpg");

  // Without the lookup the companion is left alone.
  EXPECT_EQ(PixelsOf(*GetImage("img/ball.jpg", false)), std::vector<std::uint32_t>(64, 0xFF808080));
  EXPECT_EQ(ResolveImageFiles("img/ball.jpg", false).mAlphaFile, "");
}

TEST_F(GetImageTest, SecondCompanionIsNameAndUnderscoreInAnyFormat) {
  WriteTga("ball.tga", 0xFF123456);
  WriteTga("ball_.tga", 0xFF0000AB);
  const auto image = GetImage("ball");
  ASSERT_NE(image, nullptr);
  // The alpha is the companion's blue, AB; the companion's own alpha of FF plays no part.
  EXPECT_EQ(image->mBits[0], 0xAB123456u);
  EXPECT_EQ(ResolveImageFiles("ball", true).mAlphaFile, "ball_.tga");
}

TEST_F(GetImageTest, CompanionAloneTakesTheGivenColour) {
  WriteGreyJpeg("img/_ball.jpg", 8, 0x40);
  WriteTga("odd_.tga", 0xFF0000AB);
  const auto red = GetImage("img/ball.jpg", true, 0xFF0000);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(PixelsOf(*red), std::vector<std::uint32_t>(64, 0x40FF0000));
  // White by default, and the given colour's top byte never reaches the alpha.
  EXPECT_EQ(GetImage("img/ball.jpg")->mBits[0], 0x40FFFFFFu);
  // Only 00FF00 is taken from the colour; its 7F gives way to the companion's 40.
  EXPECT_EQ(GetImage("img/ball.jpg", true, 0x7F00FF00)->mBits[0], 0x4000FF00u);
  // An extension without a reader still finds its companion.
  EXPECT_EQ(GetImage("odd.bmp", true, 0x000001)->mBits[0], 0xAB000001u);
  EXPECT_EQ(ResolveImageFiles("img/ball.jpg", true).mImageFile, "");
}

TEST_F(GetImageTest, CompanionOfAnotherSizeIsIgnored) {
  WriteGreyJpeg("ball.jpg", 8, 0x80);
  // 16 x 16 does not match the 8 x 8 image, which then stays opaque instead of failing to load.
  WriteGreyJpeg("_ball.jpg", 16, 0x40);
  const auto image = GetImage("ball.jpg");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(*image), std::vector<std::uint32_t>(64, 0xFF808080));
}

// Every reader asks this one limit before it allocates.
TEST(ImageSizeLimit, BoundsEachSideAndThePixelsInAll) {
  // 8192 x 8192 and 16384 x 4096 are both 67108864 pixels, exactly the most allowed.
  EXPECT_TRUE(IsImageSizeAllowed(8192, 8192));
  EXPECT_TRUE(IsImageSizeAllowed(16384, 4096));
  EXPECT_TRUE(IsImageSizeAllowed(1, 16384));
  EXPECT_FALSE(IsImageSizeAllowed(16384, 4097));
  // Both sides are below 16384 here, but the product is over 207 million; the next case has few
  // pixels and one side too long.
  EXPECT_FALSE(IsImageSizeAllowed(14414, 14392));
  EXPECT_FALSE(IsImageSizeAllowed(16385, 1));
  EXPECT_FALSE(IsImageSizeAllowed(0, 1));
  Image image;
  // One column over the limit: Allocate refuses and leaves no buffer behind.
  EXPECT_FALSE(image.Allocate(8193, 8192));
  EXPECT_EQ(image.mBits, nullptr);
}

}  // namespace
}  // namespace ImageLib
