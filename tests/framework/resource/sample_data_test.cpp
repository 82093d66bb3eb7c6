#include <gtest/gtest.h>

#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/memory_image.h"
#include "framework/pak/pak_test_support.h"
#include "framework/resource/resource_test_support.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

// The game's own manifest, read from the source tree as the game reads it
// from its folder.
TEST(SampleData, ManifestLoadsWhole) {
  const test::ScopedCurrentFolder folder(nurax::test::source_dir().string());
  test::ResourceApp app;
  app.Resources().mPurgeImages = false;
  ResourceManager& manifest = app.Manifest();
  ASSERT_TRUE(manifest.ParseResourcesFile("data/resources.xml")) << manifest.GetErrorText();
  ASSERT_TRUE(manifest.LoadResources("Init")) << manifest.GetErrorText();
  ASSERT_TRUE(manifest.LoadResources("Game")) << manifest.GetErrorText();
  EXPECT_EQ(manifest.GetNumResources("Init") + manifest.GetNumResources("Game"), manifest.GetNumResources(""));

  const boost::shared_ptr<Image> ball = manifest.GetImageThrow("IMAGE_ball");
  ASSERT_NE(ball->mAnimInfo, nullptr);
  EXPECT_EQ(ball->mAnimInfo->mNumCels, 4);
  EXPECT_EQ(ball->mAnimInfo->mTotalAnimTime, 24);
  EXPECT_EQ(ball->mWidth, 128);

  // The shadow is an alpha file alone, coloured by the manifest.
  auto& shadow = dynamic_cast<MemoryImage&>(*manifest.GetImageThrow("IMAGE_SHADOW"));
  const std::uint32_t centre = shadow.GetBits()[8 * 32 + 16];
  EXPECT_EQ(centre & 0xFFFFFF, 0x202020u);
  EXPECT_GT(centre >> 24, 100u);
  EXPECT_EQ(shadow.GetBits()[0] >> 24, 0u);

  EXPECT_NE(manifest.GetImageThrow("IMAGE_background"), nullptr);
  auto* digits = dynamic_cast<ImageFont*>(manifest.GetFontThrow("FONT_DIGITS").get());
  ASSERT_NE(digits, nullptr);
  EXPECT_EQ(digits->StringWidth(L"2026"), 32);
  EXPECT_NE(dynamic_cast<SysFont*>(manifest.GetFontThrow("FONT_TEXT").get()), nullptr);
  EXPECT_NE(manifest.GetFontThrow("FONT_TEXT_BOLD"), manifest.GetFontThrow("FONT_TEXT"));
  const int click = manifest.GetSoundThrow("SOUND_CLICK");
  EXPECT_EQ(app.Sounds().mLoaded.at(static_cast<unsigned>(click)), "data/sounds/click.wav");
  EXPECT_DOUBLE_EQ(app.Sounds().mVolumes.at(static_cast<unsigned>(click)), 0.8);
}

}  // namespace
}  // namespace Lark
