// The committed fuzz seeds still decode (tools/image_fixtures writes them),
// and the crafted ones that claim sizes their bytes cannot hold are refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/graphics/image_files/get_image.h"
#include "framework/graphics/image_files/image_link.h"
#include "framework/graphics/image_files/jpeg2000_reader.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

// The JPEG 2000 codec has to be open before the walk, because its reader returns null while the
// codec is closed. An .ilnk seed is a text link to a texture, so it goes through the link parser
// instead of GetImage.
TEST(ImageFixtures, EverySeedDecodes) {
  InitJPEG2000();
  const auto folder = nurax::test::source_dir() / "tests/framework/graphics/image_files/fixtures";
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    ++count;
    const std::string path = entry.path().string();
    if (entry.path().extension() == ".ilnk") {
      const auto link = Lark::ReadImageLink(path);
      ASSERT_TRUE(link.has_value()) << path;
      EXPECT_FALSE(link->mTexture.empty()) << path;
      EXPECT_GT(link->mRect.mWidth, 0) << path;
    } else {
      const auto image = GetImage(path, false);
      ASSERT_NE(image, nullptr) << path;
      EXPECT_GT(image->PixelCount(), 0u) << path;
    }
  }
  // Without a lower bound, a folder with no files in it would pass with nothing decoded.
  EXPECT_GE(count, 7);
  CloseJPEG2000();
}

// Null is the expected result here: a seed that decoded to any image at all, even a partly filled
// one, would fail.
TEST(ImageFixtures, SeedsClaimingSizesTheyCannotHoldAreRefused) {
  const auto folder = nurax::test::source_dir() / "tests/framework/graphics/image_files/oversized";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++count;
    EXPECT_EQ(GetImage(entry.path().string(), false), nullptr) << entry.path();
  }
  // Guards against an emptied folder, as the count in the test above does.
  EXPECT_GE(count, 2);
}

}  // namespace
}  // namespace ImageLib
