/*
 * Checks that a .ilnk text file, found in place of the requested image, yields a view of one
 * rectangle inside a larger texture. The registry is static: it keeps parsed links and counts the
 * views of each atlas, so state passes from one call to the next until Clear. Each test writes
 * links into a temporary current folder, asks for an image by its relative path and inspects the
 * view, its parent atlas and the use count.
 */
#include "framework/graphics/image_files/atlas_registry.h"

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>
#include <thread>
#include <vector>

#include "framework/graphics/image_files/image_fixtures.h"
#include "framework/graphics/memory_image.h"
#include "pak/pak_test_support.h"
#include "testkit/temp_dir.h"

namespace Lark {
namespace {

// A fresh current folder holding images/atlas.png (64 x 64) and an empty
// registry, emptied again afterwards.
class AtlasRegistryTest : public testing::Test {
 protected:
  AtlasRegistryTest() {
    // Links parsed by an earlier test in this process would otherwise answer for the same paths
    // here.
    AtlasRegistry::Clear();
    mAtlasPixels = ImageLib::test::Pattern(64, 64, true);
    mDir.write("images/atlas.tga", ImageLib::test::TgaBytes(64, 64, 32, FileRows(mAtlasPixels, 64)));
  }
  ~AtlasRegistryTest() override { AtlasRegistry::Clear(); }

  // TGA rows come bottom first.
  static std::vector<std::uint32_t> FileRows(const std::vector<std::uint32_t>& pixels, int width) {
    std::vector<std::uint32_t> rows;
    // The decrement sits in the condition because y is unsigned: with 64 rows the body sees 63
    // down to 0 and never a wrapped value.
    for (std::size_t y = pixels.size() / static_cast<std::size_t>(width); y-- > 0;) {
      const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y * static_cast<std::size_t>(width));
      rows.insert(rows.end(), row, row + width);
    }
    return rows;
  }

  const nurax::test::TempDir mDir;
  // Must stay below mDir: it is built from that folder's path, and members are destroyed in
  // reverse order.
  const test::ScopedCurrentFolder mFolder{mDir.path().string()};
  std::vector<std::uint32_t> mAtlasPixels;
};

TEST_F(AtlasRegistryTest, LinkGivesAViewOfItsRectangle) {
  mDir.write("images/ball.ilnk", "texture=atlas.tga\r\nrect=10,20,32,32\r\n");
  // No ball.png exists; the extension is replaced by .ilnk to find the link, and the texture path
  // is taken from the link's own folder.
  const boost::shared_ptr<MemoryImage> view = AtlasRegistry::GetImage("images/ball.png", true);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->mAtlasRegistered);
  EXPECT_EQ(view->GetWidth(), 32);
  EXPECT_EQ(view->GetHeight(), 32);
  EXPECT_EQ(view->mViewRect, Rect(10, 20, 32, 32));
  ASSERT_NE(view->mParent, nullptr);
  EXPECT_EQ(view->mParent->mFilePath, "images/atlas.tga");
  // The view's (0,0) is the atlas's (10,20), and its (31,31) is (10 + 31, 20 + 31) = (41,51).
  EXPECT_EQ(view->get_pixel(0, 0).ToInt(), static_cast<int>(mAtlasPixels[20 * 64 + 10]));
  EXPECT_EQ(view->get_pixel(31, 31).ToInt(), static_cast<int>(mAtlasPixels[51 * 64 + 41]));
}

TEST_F(AtlasRegistryTest, SharedAtlasLoadsOnceAndGoesWithItsLastView) {
  mDir.write("images/a.ilnk", "texture=atlas.tga\r\nrect=0,0,8,8\r\n");
  // From images/ui the parent folder leads back to images/atlas.tga, so both links must arrive at
  // one normalised path to share the atlas.
  mDir.write("images/ui/b.ilnk", "texture=..\\atlas.tga\r\nrect=8,0,8,8\r\n");
  auto first = AtlasRegistry::GetImage("images/a.png", true);
  auto second = AtlasRegistry::GetImage("images/ui/b.jpg", true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->mParent, second->mParent);
  // A raw pointer, so that the test itself does not keep the atlas alive. It must not be used once
  // the second view is gone.
  auto* atlas = static_cast<MemoryImage*>(first->mParent.get());
  EXPECT_EQ(AtlasRegistry::UseCount(atlas).mUseCount, 2);
  EXPECT_EQ(AtlasRegistry::UseCount(atlas).mTexturePath, "images/atlas.tga");

  const boost::weak_ptr<Image> watch = first->mParent;
  first.reset();
  EXPECT_EQ(AtlasRegistry::UseCount(atlas).mUseCount, 1);
  second.reset();
  EXPECT_TRUE(watch.expired());
  // The next view loads the atlas anew.
  const auto again = AtlasRegistry::GetImage("images/a.png", true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(AtlasRegistry::UseCount(static_cast<MemoryImage*>(again->mParent.get())).mUseCount, 1);
}

TEST_F(AtlasRegistryTest, RefusesLinksThatLeaveTheDataOrTheAtlas) {
  // This file exists outside images and is large enough for the 1 x 1 rectangles, so the link
  // through sub fails because of its path and not for want of a file.
  mDir.write("atlas.tga", ImageLib::test::TgaBytes(1, 1, 32, {0xFFFFFFFF}));
  const char* links[] = {
      "texture=..\\..\\atlas.tga\r\nrect=0,0,1,1\r\n",       // above the game's folder
      "texture=sub\\..\\..\\atlas.tga\r\nrect=0,0,1,1\r\n",  // a ".." after the start
      "texture=/etc/atlas.tga\r\nrect=0,0,1,1\r\n",          // absolute
      "texture=atlas.tga\r\nrect=60,60,8,8\r\n",             // past the atlas's edge
      "texture=atlas.tga\r\nrect=-1,0,8,8\r\n",
      "texture=atlas.tga\r\nrect=0,0,0,0\r\n",  // empty
      "texture=atlas.tga\r\nrect=0,0,8\r\n",    // no rectangle
      "texture=missing.tga\r\nrect=0,0,8,8\r\n",
  };
  for (const char* text : links) {
    mDir.write("images/bad.ilnk", text);
    EXPECT_EQ(AtlasRegistry::GetImage("images/bad.png", true), nullptr) << text;
    // Parsed links are kept, so without this the next round would be answered from the previous
    // text.
    AtlasRegistry::Clear();
  }
}

TEST_F(AtlasRegistryTest, LinksAreReadOnceAndMissingOnesAgain) {
  // A failed lookup is not remembered, which lets the link written next be found.
  EXPECT_EQ(AtlasRegistry::GetImage("images/late.png", true), nullptr);
  mDir.write("images/late.ilnk", "texture=atlas.tga\r\nrect=0,0,4,4\r\n");
  const auto view = AtlasRegistry::GetImage("images/late.png", true);
  ASSERT_NE(view, nullptr);
  // The parsed link stays until the registry is cleared.
  mDir.write("images/late.ilnk", "texture=atlas.tga\r\nrect=0,0,2,2\r\n");
  EXPECT_EQ(AtlasRegistry::GetImage("images/late.png", true)->GetWidth(), 4);
  AtlasRegistry::Clear();
  EXPECT_EQ(AtlasRegistry::GetImage("images/late.png", true)->GetWidth(), 2);
}

TEST_F(AtlasRegistryTest, LoaderThreadsShareTheRegistry) {
  // Four links to the same atlas, with rectangles starting at x = 0 to 3.
  for (int i = 0; i < 4; ++i) {
    mDir.write("images/t" + std::to_string(i) + ".ilnk",
               "texture=atlas.tga\r\nrect=" + std::to_string(i) + ",0,4,4\r\n");
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int round = 0; round < 50; ++round) {
        // The views die at the end of each round, so the atlas's count can fall to zero in one
        // thread while another is asking for it.
        std::vector<boost::shared_ptr<MemoryImage>> views;
        for (int i = 0; i < 4; ++i)
          views.push_back(AtlasRegistry::GetImage("images/t" + std::to_string((t + i) % 4) + ".png", true));
        // A failed ASSERT returns only from this thread's lambda; the other threads run on and are
        // still joined.
        for (const auto& view : views) ASSERT_NE(view, nullptr);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Every view is gone: a new one finds no atlas in use.
  const auto view = AtlasRegistry::GetImage("images/t0.png", true);
  ASSERT_NE(view, nullptr);
  // A count of 1 shows that none of the 4 x 50 x 4 = 800 earlier views left its use behind.
  EXPECT_EQ(AtlasRegistry::UseCount(static_cast<MemoryImage*>(view->mParent.get())).mUseCount, 1);
}

}  // namespace
}  // namespace Lark
