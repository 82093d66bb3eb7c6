/*
 * Feeds JPEG bytes to the reader through a temporary file and checks the pixels or the refusal.
 * Grey and RGB files must become opaque pixels, while CMYK and files without a complete header
 * give null. A file that breaks off later, in its compressed data, still gives an image of full
 * size.
 */
#include "framework/graphics/image_files/jpeg_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/graphics/image_files/image_fixtures.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

using test::JpegBytes;
using test::PixelsOf;

// Null from here is the reader's own answer, passed on for the caller to check.
std::unique_ptr<Image> ReadJpeg(const std::string& bytes) {
  const nurax::test::TempDir dir;
  dir.write("a.jpg", bytes);
  return GetJPEGImage(dir / "a.jpg");
}

TEST(JpegReader, GreyAndColourBecomeOpaquePixels) {
  // The comparison can be exact because JPEG subtracts 128 from each sample: a block of 0x80
  // becomes all zeros and loses nothing in quantisation.
  const auto grey = ReadJpeg(JpegBytes(8, 8, 1, std::vector<std::uint8_t>(64, 0x80)));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(PixelsOf(*grey), std::vector<std::uint32_t>(64, 0xFF808080));

  std::vector<std::uint8_t> samples;
  for (int i = 0; i < 16 * 16; ++i) samples.insert(samples.end(), {200, 40, 90});
  const auto colour = ReadJpeg(JpegBytes(16, 16, 3, samples));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->mWidth, 16);
  // Colour is converted to YCbCr and back with rounding, so the channels may be off by a few steps
  // even at quality 100.
  for (std::uint32_t pixel : PixelsOf(*colour)) {
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 200, 4);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 40, 4);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 90, 4);
  }
}

TEST(JpegReader, RefusesCmykAndBrokenFiles) {
  const std::string good = JpegBytes(8, 8, 1, std::vector<std::uint8_t>(64, 0x80));
  const std::string cases[] = {
      JpegBytes(8, 8, 4, std::vector<std::uint8_t>(256, 0x40)),
      "",
      "not a jpeg",
      good.substr(0, 20),
  };
  for (const std::string& bytes : cases) EXPECT_EQ(ReadJpeg(bytes), nullptr) << testing::PrintToString(bytes);
  EXPECT_EQ(GetJPEGImage("no/such/file.jpg"), nullptr);
}

TEST(JpegReader, DataEndingAfterTheHeaderStillGivesTheImage) {
  std::vector<std::uint8_t> samples;
  // The changing samples keep the compressed data long, so that half of the file still contains
  // the whole header. Only the size is checked below, as the pixels past the cut are not the
  // file's own.
  for (int i = 0; i < 64 * 64; ++i) samples.push_back(static_cast<std::uint8_t>(i));
  const std::string bytes = JpegBytes(64, 64, 1, samples);
  const auto image = ReadJpeg(bytes.substr(0, bytes.size() / 2));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mWidth, 64);
  EXPECT_EQ(image->mHeight, 64);
}

}  // namespace
}  // namespace ImageLib
