/*
 * Exercises the base image class through PixelImage, a root image with real pixels, and through
 * views, which show a rectangle of a parent image. A read or lock on a view is moved by the view's
 * origin, checked against the root's bounds and then handed to the root's do_lock, so the root's
 * records show what arrived there. Other tests cover cels, outlines, memory size and the release
 * of atlas uses.
 */
#include "framework/graphics/image.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/atlas_release.h"

namespace Lark {
namespace {

// A root image over a vector whose pixel (x, y) is 0xFF00xxyy (green x,
// blue y); it records its locks, unlocks and fills.
class PixelImage : public Image {
 public:
  PixelImage(int width, int height) : pixels(static_cast<std::size_t>(width * height)) {
    mWidth = width;
    mHeight = height;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = Packed(x, y);
    }
  }
  // Each coordinate has one byte, so both must stay below 256 or they would spill into the next
  // channel.
  static std::uint32_t Packed(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y);
  }

  void do_lock(Lock& lock, const Rect& rect, int) override {
    locks.push_back(rect);
    lock.mRect = rect;
    // There is no bounds check here, because the base refuses a rectangle outside the root before
    // it calls do_lock. LocksOutsideTheRootFail relies on the record staying empty.
    lock.mBits = &pixels[static_cast<std::size_t>(rect.mY * mWidth + rect.mX)];
    // The pitch is that of a whole root row in bytes, not of the locked rectangle.
    lock.mPitch = mWidth * 4;
  }
  void do_unlock(Lock&) override { ++unlocks; }
  // Nothing is painted. The drawing tests compare the recorded rectangles instead of pixels.
  void FillRect(const Rect& rect, const Color&, int) override { fills.push_back(rect); }

  std::vector<std::uint32_t> pixels;
  std::vector<Rect> locks;
  int unlocks = 0;
  std::vector<Rect> fills;
};

TEST(Image, Defaults) {
  Image image;
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetHeight(), 0);
  EXPECT_EQ(image.mNumRows, 1);
  EXPECT_EQ(image.mNumCols, 1);
  EXPECT_FALSE(image.mParent);
  EXPECT_FALSE(image.mAnimInfo);
  EXPECT_EQ(image.get_graphics(), nullptr);
  EXPECT_FALSE(image.is_premultiplied());
  EXPECT_TRUE(image.is_valid());
  EXPECT_EQ(image.get_render_target(), nullptr);
}

TEST(Image, Cels) {
  Image image;
  image.mWidth = 100;
  image.mHeight = 50;
  image.mNumCols = 4;
  image.mNumRows = 2;
  EXPECT_EQ(image.GetCelWidth(), 25);
  EXPECT_EQ(image.GetCelHeight(), 25);
  // Cels count along the rows: with 4 columns, cel 5 is column 5 % 4 = 1 and row 5 / 4 = 1, which
  // puts its corner at (25, 25).
  EXPECT_EQ(image.GetCelRect(5), Rect(25, 25, 25, 25));
  EXPECT_EQ(image.GetCelRect(0), Rect(0, 0, 25, 25));
  EXPECT_EQ(image.GetCelRect(7), Rect(75, 25, 25, 25));
  // Counts from data of 0 do not divide by zero.
  image.mNumCols = 0;
  image.mNumRows = 0;
  EXPECT_EQ(image.GetCelRect(0), Rect(0, 0, 100, 50));
}

TEST(Image, RootClampsPixelReads) {
  PixelImage image(10, 10);
  struct Case {
    int x, y, read_x, read_y;
  };
  for (const Case& c : {Case{-3, 7, 0, 7}, Case{10, 10, 9, 9}, Case{4, -1, 4, 0}, Case{2, 3, 2, 3}}) {
    // PixelImage stores x in green and y in blue, so the colour read tells which pixel was really
    // used: (10, 10) must come from (9, 9).
    EXPECT_EQ(image.get_pixel(c.x, c.y), Color(0, c.read_x, c.read_y, 255)) << c.x << "," << c.y;
  }
  // Every read went through a 1 x 1 lock that was unlocked again.
  EXPECT_EQ(image.locks.size(), 4u);
  EXPECT_EQ(image.locks.front(), Rect(0, 7, 1, 1));
  EXPECT_EQ(image.unlocks, 4);
}

TEST(Image, ImagesWithoutPixelsReadTransparentBlack) {
  Image no_lock;  // the base's lock fails
  no_lock.mWidth = 10;
  no_lock.mHeight = 10;
  EXPECT_EQ(no_lock.get_pixel(3, 3), Color(0, 0, 0, 0));
  // With no size there is no edge pixel to clamp to, so the read must return before it tries a
  // lock.
  PixelImage empty(0, 0);
  EXPECT_EQ(empty.get_pixel(0, 0), Color(0, 0, 0, 0));
  EXPECT_TRUE(empty.locks.empty());
}

TEST(Image, ViewReadsAndLocksItsParent) {
  auto atlas = boost::shared_ptr<PixelImage>(new PixelImage(100, 50));
  Image view;
  view.set_atlas(atlas, Rect(40, 20, 10, 10));
  EXPECT_EQ(view.GetWidth(), 10);
  EXPECT_EQ(view.GetHeight(), 10);
  EXPECT_FALSE(view.mAtlasRegistered);

  // The view starts at (40, 20), so its pixel (2, 3) is the atlas pixel (42, 23).
  EXPECT_EQ(view.get_pixel(2, 3), Color(0, 42, 23, 255));
  // Not clamped to the view, only to the atlas.
  EXPECT_EQ(view.get_pixel(-5, 100), Color(0, 35, 49, 255));

  atlas->locks.clear();
  {
    // The lock names the view as its image, but its rect and pitch belong to the atlas: (1, 1)
    // moves to (41, 21), and a row is 100 x 4 = 400 bytes. Leaving the block destroys the lock,
    // which raises the unlock count from 2 to 3.
    Image::Lock lock(view, Rect(1, 1, 5, 5), Image::lock_write);
    EXPECT_EQ(lock.mImage, &view);
    EXPECT_EQ(lock.mRect, Rect(41, 21, 5, 5));
    ASSERT_NE(lock.mBits, nullptr);
    EXPECT_EQ(*static_cast<std::uint32_t*>(lock.mBits), PixelImage::Packed(41, 21));
    EXPECT_EQ(lock.mPitch, 400);
    EXPECT_EQ(atlas->unlocks, 2);  // the two reads above
  }
  EXPECT_EQ(atlas->locks.back(), Rect(41, 21, 5, 5));
  EXPECT_EQ(atlas->unlocks, 3);
}

// After adding the view's origin, the first rect ends at x = 105 of 100, the second starts at -10
// and the third ends at y = 51 of 50. The fourth has a negative width, and in the last one
// 0x7FFFFFF0 + 40 no longer fits an int. The final lock ends at exactly (100, 50) and is allowed.
TEST(Image, LocksOutsideTheRootFail) {
  auto atlas = boost::shared_ptr<PixelImage>(new PixelImage(100, 50));
  Image view;
  view.set_atlas(atlas, Rect(40, 20, 10, 10));
  // Inside the view's parent is enough: the view's own size is not checked.
  for (const Rect& rect : {Rect(55, 0, 10, 10), Rect(-50, 0, 1, 1), Rect(0, 25, 1, 6), Rect(0, 0, -1, 1),
                           Rect(0x7FFFFFF0, 0, 0x7FFFFFF0, 1)}) {
    Image::Lock lock(view, rect, Image::lock_read);
    EXPECT_EQ(lock.mBits, nullptr) << rect.mX << "," << rect.mY << "," << rect.mWidth << "," << rect.mHeight;
  }
  EXPECT_TRUE(atlas->locks.empty());
  // A lock that failed must not unlock when it is destroyed.
  EXPECT_EQ(atlas->unlocks, 0);
  Image::Lock edge(view, Rect(50, 20, 10, 10), Image::lock_read);  // reaches the atlas corner exactly
  EXPECT_NE(edge.mBits, nullptr);
}

TEST(Image, DrawRectAndScanLinesFill) {
  PixelImage image(20, 20);
  // The outline includes the far edges, so a width of 10 gives rows of 11 pixels. The sides cover
  // only y = 1 to 4, so no corner pixel is filled twice, which would show with a translucent
  // colour.
  image.DrawRect(Rect(0, 0, 10, 5), Color::White, 0);
  EXPECT_EQ(image.fills,
            (std::vector<Rect>{Rect(0, 0, 11, 1), Rect(0, 5, 11, 1), Rect(0, 1, 1, 4), Rect(10, 1, 1, 4)}));

  image.fills.clear();
  // A span holds y, x and width, in that order: {3, 1, 4} becomes Rect(1, 3, 4, 1). A span of
  // width 0 is still passed on to FillRect.
  const Span spans[] = {{3, 1, 4}, {4, 2, 0}};
  image.FillScanLines(spans, 2, Color::White, 1);
  EXPECT_EQ(image.fills, (std::vector<Rect>{Rect(1, 3, 4, 1), Rect(2, 4, 0, 1)}));
  image.fills.clear();
  image.FillScanLines(spans, -1, Color::White, 1);
  EXPECT_TRUE(image.fills.empty());
}

TEST(Image, MemorySize) {
  Image image;
  image.mWidth = 10;
  image.mHeight = 10;
  image.mFilePath = "a.png";
  // The pixels account for 10 x 10 x 4 = 400 of this.
  EXPECT_EQ(image.GetMemorySize(), 494);
  image.mWidth = 16384;
  // 16384 x 65536 pixels of 4 bytes are 2^32 bytes, which 32-bit arithmetic would wrap to 0.
  image.mHeight = 65536;
  EXPECT_EQ(image.GetMemorySize(), 0x7FFFFFFF);  // saturates rather than wrapping
  Image view;
  view.set_atlas(boost::shared_ptr<Image>(new Image), Rect(0, 0, 500, 500));
  // A view does not count its 500 x 500 pixels, since they belong to the atlas.
  EXPECT_EQ(view.GetMemorySize(), 88);
}

// RecordRelease is a plain function with no state of its own, so its record is global and the test
// has to clear it first.
std::vector<Image*> released;
void RecordRelease(Image* atlas) { released.push_back(atlas); }

TEST(Image, CopiesAndAtlasUses) {
  released.clear();
  const AtlasReleaseHook previous = SetAtlasReleaseHook(RecordRelease);
  auto atlas = boost::shared_ptr<Image>(new Image);
  {
    Image view;
    view.set_atlas(atlas, Rect(4, 5, 6, 7));
    // set_atlas leaves this flag false. Setting it by hand makes the view hold a use of the atlas,
    // which its destructor reports to the hook.
    view.mAtlasRegistered = true;
    view.mFilePath = "images/ball.png";
    view.mNumCols = 3;
    view.mAnimInfo = std::make_unique<AnimInfo>();
    view.mAnimInfo->mFrameMap = {0, 1, 2, 1};
    view.set_premultiplied(true);
    {
      const Image copy(view);
      EXPECT_EQ(copy.mParent, atlas);
      // A copy shares the parent and keeps the size, but takes over neither the view rectangle nor
      // the registered use. Otherwise one use would be released twice.
      EXPECT_EQ(copy.mViewRect, Rect());
      EXPECT_FALSE(copy.mAtlasRegistered);
      EXPECT_EQ(copy.mFilePath, "images/ball.png");
      EXPECT_EQ(copy.GetWidth(), 6);
      EXPECT_EQ(copy.mNumCols, 3);
      EXPECT_TRUE(copy.is_premultiplied());
      ASSERT_TRUE(copy.mAnimInfo);
      // The animation data is duplicated, so that neither image depends on the lifetime of the
      // other's.
      EXPECT_NE(copy.mAnimInfo.get(), view.mAnimInfo.get());
      EXPECT_EQ(copy.mAnimInfo->mFrameMap, view.mAnimInfo->mFrameMap);
    }
    EXPECT_TRUE(released.empty());  // the copy held no use
    Image unregistered;
    unregistered.set_atlas(atlas, Rect(0, 0, 1, 1));
  }
  // One entry only: the registered view reported its use, while the copy and the unregistered view
  // did not. The local atlas pointer keeps the address valid for the comparison.
  EXPECT_EQ(released, std::vector<Image*>{atlas.get()});
  // The hook is shared by the whole program, so the earlier one is put back for the tests that
  // follow.
  SetAtlasReleaseHook(previous);
}

}  // namespace
}  // namespace Lark
