/*
 * Checks how image and font resources behave in the group resource manager. A picture whose file
 * changed is read again into the Image object already handed out, so holders of the pointer see
 * the new pixels; views into an atlas keep what they have, and absent files give empty resources.
 * Change detection goes by the file's last-write time, which the tests set by hand before calling
 * check_and_reload.
 */
#include "framework/resource/resource_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "framework/graphics/image_files/atlas_registry.h"
#include "framework/graphics/memory_image.h"
#include "framework/resource/resource_font.h"
#include "framework/resource/resource_test_support.h"

namespace Lark {
namespace {

class ResourceImageTest : public test::ResourceTest {
 protected:
  // The registry is static and outlives a test, so it is cleared on both sides: an atlas left by
  // another test could otherwise answer for a path used here.
  ResourceImageTest() { AtlasRegistry::Clear(); }
  ~ResourceImageTest() override { AtlasRegistry::Clear(); }

  // Rewrites a PNG with a last-write time one second later, so that the
  // change is seen whatever the file system's time resolution.
  void Rewrite(const std::string& name, std::uint32_t color) {
    const auto before = std::filesystem::last_write_time(mDir / name);
    WritePng(name, 4, 4, color);
    std::filesystem::last_write_time(mDir / name, before + std::chrono::seconds(1));
  }

  // Destroyed before the base class's folder members, so the group manager shuts down while the
  // test's folder is still current.
  test::ResourceApp mApp;
};

TEST_F(ResourceImageTest, ChangedFileReloadsIntoTheSameImage) {
  mApp.Resources().mPurgeImages = false;
  WritePng("data/a.png", 4, 4, 0xFF0000FF);
  const boost::shared_ptr<Image> image = GetImageResource("data/a.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mFilePath, "data/a.png");
  // Kept across the reloads below: reading new pixels through this same reference proves that the
  // object was updated in place.
  auto& memory = dynamic_cast<MemoryImage&>(*image);
  EXPECT_EQ(memory.GetBits()[0], 0xFF0000FFu);

  int notified = 0;
  const std::shared_ptr<nurax::resources::Resource> resource =
      mApp.Group().get(ResourceImage::TypeName, "data/a.png", "");
  resource->add_listener([&notified] { ++notified; });

  mApp.Group().check_and_reload();
  EXPECT_EQ(notified, 0);
  Rewrite("data/a.png", 0xFF00FF00);
  mApp.Group().check_and_reload();
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(GetImageResource("data/a.png"), image);
  EXPECT_EQ(memory.GetBits()[0], 0xFF00FF00u);

  // A file that no longer reads leaves the pixels as they were.
  const auto before = std::filesystem::last_write_time(mDir / "data/a.png");
  mDir.write("data/a.png", "not a picture");
  std::filesystem::last_write_time(mDir / "data/a.png", before + std::chrono::seconds(1));
  mApp.Group().check_and_reload();
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(memory.GetBits()[0], 0xFF00FF00u);
}

TEST_F(ResourceImageTest, AtlasViewsNeverReload) {
  WritePng("data/atlas.png", 4, 4, 0xFF112233);
  // No ball.png exists. The request for it finds this link file, which describes the upper left
  // 2x2 pixels of atlas.png, and the result is a view with the atlas as its parent.
  mDir.write("data/ball.ilnk", "texture=atlas.png\r\nrect=0,0,2,2\r\n");
  const boost::shared_ptr<Image> view = GetImageResource("data/ball.png");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->mParent, nullptr);
  const Color before = view->get_pixel(0, 0);

  Rewrite("data/atlas.png", 0xFF445566);
  mApp.Group().check_and_reload();
  auto* resource = dynamic_cast<ResourceImage*>(mApp.Group().get(ResourceImage::TypeName, "data/ball.png", "").get());
  ASSERT_NE(resource, nullptr);
  // Called directly as well, since check_and_reload alone might not have picked this resource.
  resource->Reload();
  EXPECT_EQ(GetImageResource("data/ball.png"), view);
  EXPECT_EQ(view->get_pixel(0, 0), before);
}

TEST_F(ResourceImageTest, MissingFilesGiveEmptyResources) {
  EXPECT_EQ(GetImageResource("data/none.png"), nullptr);
  EXPECT_EQ(GetFontResource("data/none.txt"), nullptr);
  // The group hands out a resource object even for an absent file, so the failure shows in
  // is_empty().
  EXPECT_TRUE(mApp.Group().get(ResourceFont::TypeName, "data/none.txt", "")->is_empty());
  // Without an application's manager nothing is asked.
  EXPECT_EQ(GetImageResource(nullptr, "data/none.png"), nullptr);
}

TEST_F(ResourceImageTest, AlphaColourOfThisThread) {
  EXPECT_EQ(ScopedImageAlphaColor::Current(), 0xFFFFFFu);
  {
    const ScopedImageAlphaColor outer(0x123456);
    EXPECT_EQ(ScopedImageAlphaColor::Current(), 0x123456u);
  }
  EXPECT_EQ(ScopedImageAlphaColor::Current(), 0xFFFFFFu);
}

}  // namespace
}  // namespace Lark
