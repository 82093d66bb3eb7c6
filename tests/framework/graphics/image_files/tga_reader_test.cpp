/*
 * Reads uncompressed TGA files built from a header and raw pixels, and checks where each file row
 * lands in the image. Data that ends early leaves zeros in the rows it does not reach, but a large
 * image with less than half of its pixels is refused. Other depths, an incomplete header and
 * impossible sizes give null as well.
 */
#include "framework/graphics/image_files/tga_reader.h"

#include <gtest/gtest.h>

#include "framework/graphics/image_files/image_fixtures.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

using test::PixelsOf;
using test::TgaBytes;

std::unique_ptr<Image> ReadTga(const std::string& bytes) {
  const nurax::test::TempDir dir;
  dir.write("a.tga", bytes);
  return GetTGAImage(dir / "a.tga");
}

TEST(TgaReader, FileRowsFillTheImageFromTheBottom) {
  // The first file row, 0x80112233 and 0x00445566, becomes the lower image row. Alpha is taken as
  // stored, even 0x00 and 0x01.
  const auto image = ReadTga(TgaBytes(2, 2, 32, {0x80112233, 0x00445566, 0xFF778899, 0x01AABBCC}));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mWidth, 2);
  EXPECT_EQ(image->mHeight, 2);
  EXPECT_EQ(PixelsOf(*image), (std::vector<std::uint32_t>{0xFF778899, 0x01AABBCC, 0x80112233, 0x00445566}));
}

TEST(TgaReader, DataEndingEarlyLeavesZeros) {
  // One file row and one byte of the next: the bottom row only.
  const std::string bytes = TgaBytes(2, 2, 32, {0x80112233, 0x00445566, 0xFF778899, 0x01AABBCC});
  // 18 bytes of header, 8 for a row of two pixels and 1 left over, which must not show up as part
  // of a pixel.
  const auto image = ReadTga(bytes.substr(0, 18 + 8 + 1));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(*image), (std::vector<std::uint32_t>{0, 0, 0x80112233, 0x00445566}));
}

TEST(TgaReader, RefusesOtherDepthsShortHeadersAndSizes) {
  const std::string cases[] = {
      TgaBytes(2, 1, 24, {0x112233, 0x445566}),
      TgaBytes(2, 1, 32, {1, 2}).substr(0, 17),
      TgaBytes(0, 1, 32, {}),
      TgaBytes(16385, 1, 32, {}),
  };
  for (const std::string& bytes : cases) EXPECT_EQ(ReadTga(bytes), nullptr) << testing::PrintToString(bytes);
  EXPECT_EQ(GetTGAImage("no/such/file.tga"), nullptr);
}

TEST(TgaReader, RefusesALargeImageWhoseDataCannotFillHalfOfIt) {
  // 300 x 300 pixels: too many to keep whatever the data holds.
  const std::string header = TgaBytes(300, 300, 32, {});
  // Half of 90000 pixels is 45000, or 150 full rows. They fill rows 299 down to 150, so row 0
  // stays zero. With all bytes equal, the expected pixel does not depend on channel order.
  const std::string half(300 * 300 / 2 * 4, '\x7F');
  const auto kept = ReadTga(header + half);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->mWidth, 300);
  EXPECT_EQ(kept->Row(299)[0], 0x7F7F7F7Fu);
  EXPECT_EQ(kept->Row(0)[0], 0u);
  // Four bytes fewer leave 44999 pixels, one below half, and the image is refused.
  EXPECT_EQ(ReadTga(header + half.substr(4)), nullptr);
}

}  // namespace
}  // namespace ImageLib
