/*
 * Checks how a memory image keeps its pixels through its different forms: a plain array made on
 * demand and closed by a guard word, a packed copy, a palette, and textures that are read back.
 * Most tests fill an image, move it to another form and then read it through GetBits, which itself
 * rebuilds the array; checks that the array is absent therefore have to come before such a read.
 * The change count, the alpha flags and the packed copy are followed along the way, since a change
 * to the pixels must bring all three up to date. Small fakes stand in for the textures and their
 * owner, and images built with a null application stay unregistered.
 */
#include "framework/graphics/memory_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "foundation/log_capture.h"
#include "framework/app/app_hooks.h"
#include "framework/graphics/pixel_array.h"
#include "framework/graphics/texture_data.h"
#include "g/image_row.h"
#include "g/pixel_types.h"

namespace Lark {
namespace {

// Reaches the protected pixel read.
class ProbeImage : public MemoryImage {
 public:
  using MemoryImage::do_get_pixel;
  using MemoryImage::MemoryImage;
};

// A linear congruential generator with a fixed seed: the unsigned arithmetic wraps at 32 bits, and
// the same pixels come out on every run.
std::vector<std::uint32_t> Noise(std::size_t count) {
  std::vector<std::uint32_t> pixels(count);
  std::uint32_t state = 12345;
  for (std::uint32_t& pixel : pixels) {
    state = state * 1664525u + 1013904223u;
    pixel = state;
  }
  return pixels;
}

// Not a passive look: GetBits creates, unpacks or reads back the array if there is none, so mBits
// is set afterwards. The copy stops before the guard word.
std::vector<std::uint32_t> PixelsOf(MemoryImage& image) {
  const std::uint32_t* bits = image.GetBits();
  return std::vector<std::uint32_t>(bits, bits + image.GetWidth() * image.GetHeight());
}

// Passes true for the commit, so the alpha flags are up to date afterwards.
void SetPixels(MemoryImage& image, int width, int height, const std::vector<std::uint32_t>& pixels) {
  image.SetBits(pixels.data(), width, height, true);
}

TEST(MemoryImage, StartsEmptyAndBlank) {
  MemoryImage image(nullptr);
  EXPECT_EQ(image.mBits.load(), nullptr);
  EXPECT_TRUE(image.mPurgeAfterUpload);
  EXPECT_FALSE(image.mAlphaFlagsStale);
  EXPECT_EQ(image.mChangeCount, 0u);
  // A 0 x 0 image's array is the guard word alone.
  EXPECT_EQ(image.GetBits()[0], pixel_guard);

  image.Create(3, 2);
  EXPECT_FALSE(image.mPurgeAfterUpload);
  EXPECT_TRUE(image.HasTrans);
  EXPECT_TRUE(image.HasAlpha);
  EXPECT_EQ(image.mChangeCount, 1u);
  EXPECT_EQ(image.mBits.load(), nullptr);  // made on demand
  EXPECT_EQ(PixelsOf(image), std::vector<std::uint32_t>(6, 0u));
  // The guard sits right behind the 3 * 2 pixels, at index 6.
  EXPECT_EQ(image.GetBits()[6], pixel_guard);
}

TEST(MemoryImage, SetBits) {
  MemoryImage image(nullptr);
  const std::vector<std::uint32_t> pixels = {0xFF000001, 0x80000002, 0x00000003, 0xFF000004, 0xFF000005, 0xFF000006};
  image.SetBits(pixels.data(), 3, 2, false);
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(PixelsOf(image), pixels);
  EXPECT_EQ(image.GetBits()[6], pixel_guard);
  EXPECT_EQ(image.mChangeCount, 1u);
  EXPECT_TRUE(image.mAlphaFlagsStale);  // no commit

  // Its own array: nothing happens.
  image.SetBits(image.GetBits(), 3, 2, true);
  EXPECT_EQ(image.mChangeCount, 1u);
  // The call returns before the commit too: although true was passed, the flags are still stale.
  EXPECT_TRUE(image.mAlphaFlagsStale);

  // Same size: in place; a new size: a new array.
  const std::uint32_t* before = image.GetBits();
  image.SetBits(std::vector<std::uint32_t>(6, 0xFF123456).data(), 3, 2, true);
  EXPECT_EQ(image.GetBits(), before);
  EXPECT_FALSE(image.mAlphaFlagsStale);
  EXPECT_FALSE(image.HasTrans);
  image.SetBits(pixels.data(), 2, 1, true);
  EXPECT_EQ(PixelsOf(image), (std::vector<std::uint32_t>{0xFF000001, 0x80000002}));
  EXPECT_EQ(image.GetBits()[2], pixel_guard);
  // Three calls stored pixels; the one given the image's own array is not counted.
  EXPECT_EQ(image.mChangeCount, 3u);
}

TEST(MemoryImage, PurgeAndUnpackASolidImage) {
  MemoryImage image(nullptr);
  const std::vector<std::uint32_t> solid(64 * 64, 0xFF336699);
  SetPixels(image, 64, 64, solid);
  const std::uint32_t changes = image.mChangeCount;
  // Cleared first, so that the true found below can only come from PurgeBits.
  image.mPurgeAfterUpload = false;
  image.PurgeBits();
  EXPECT_EQ(image.mBits.load(), nullptr);
  ASSERT_NE(image.mPackedBits, nullptr);
  EXPECT_GT(image.mPackedSize, 0u);
  // The plain array takes 64 * 64 * 4 = 16384 bytes; a packed copy is worth keeping only below
  // that.
  EXPECT_LT(image.mPackedSize, 64u * 64u * 4u);
  EXPECT_TRUE(image.mPurgeAfterUpload);

  EXPECT_EQ(PixelsOf(image), solid);
  EXPECT_EQ(image.GetBits()[64 * 64], pixel_guard);
  // Packing and unpacking change the form and not the picture, so the count must stand still.
  EXPECT_EQ(image.mChangeCount, changes);
  // The packed copy stays, so purging again costs nothing...
  EXPECT_NE(image.mPackedBits, nullptr);
  const std::uint8_t* packed = image.mPackedBits.get();
  image.PurgeBits();
  // The same address shows that the second purge dropped the array without packing again.
  EXPECT_EQ(image.mPackedBits.get(), packed);
  EXPECT_EQ(PixelsOf(image), solid);
  // ...until the pixels change.
  image.BitsChanged();
  EXPECT_EQ(image.mPackedBits, nullptr);
  EXPECT_EQ(image.mPackedSize, 0u);
}

TEST(MemoryImage, NoiseDoesNotPack) {
  MemoryImage image(nullptr);
  const std::vector<std::uint32_t> noise = Noise(32 * 32);
  SetPixels(image, 32, 32, noise);
  // The array is given up only once a smaller packed copy exists. These 4096 bytes do not shrink,
  // so it stays, and mPurgeAfterUpload is turned off.
  image.PurgeBits();
  EXPECT_NE(image.mBits.load(), nullptr);
  EXPECT_EQ(image.mPackedBits, nullptr);
  EXPECT_EQ(image.mPackedSize, 0u);
  EXPECT_FALSE(image.mPurgeAfterUpload);
  EXPECT_EQ(PixelsOf(image), noise);

  // Nor does an image too small to shrink.
  MemoryImage tiny(nullptr);
  SetPixels(tiny, 1, 1, {0xFF000000});
  tiny.PurgeBits();
  EXPECT_NE(tiny.mBits.load(), nullptr);
  EXPECT_FALSE(tiny.mPurgeAfterUpload);
}

TEST(MemoryImage, ADamagedPackedCopyGivesABlankPicture) {
  // Must exist before the read below, which is where the failed unpacking is logged.
  nurax::test::LogCapture log(nurax::test::log_everything);
  MemoryImage image(nullptr);
  SetPixels(image, 16, 16, std::vector<std::uint32_t>(256, 0xFFFFFFFF));
  image.PurgeBits();
  ASSERT_NE(image.mPackedBits, nullptr);
  image.mPackedBits[0] ^= 0x10;  // the stored size no longer matches
  // This read is what tries to unpack. It fails, yields 256 zero pixels and drops the damaged
  // copy, so the next check has to follow it.
  EXPECT_EQ(PixelsOf(image), std::vector<std::uint32_t>(256, 0u));
  EXPECT_EQ(image.mPackedBits, nullptr);
  EXPECT_NE(log.text().find("[image] error: packed pixels do not unpack to 256 pixels"), std::string::npos);
}

TEST(MemoryImage, CreateForgetsThePackedPicture) {
  MemoryImage image(nullptr);
  SetPixels(image, 16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000));
  image.PurgeBits();
  image.Create(8, 8);
  // A packed copy left behind would hold 256 pixels for an image that now has 64.
  EXPECT_EQ(image.mPackedBits, nullptr);
  EXPECT_EQ(PixelsOf(image), std::vector<std::uint32_t>(64, 0u));
}

TEST(MemoryImage, OversizedImagesFailBeforeAnythingChanges) {
  nurax::test::LogCapture log(nurax::test::log_everything);
  MemoryImage image(nullptr);
  SetPixels(image, 2, 1, {1, 2});
  // A single word as the source: the size has to be refused before any pixel is read from it.
  const std::uint32_t one = 0;
  EXPECT_THROW(image.Create(16385, 1), std::bad_alloc);
  EXPECT_THROW(image.Create(1, -1), std::bad_alloc);
  // 65536 * 65536 is 2^32, which becomes 0 in 32 bits, so a check of the wrapped product alone
  // would let it through.
  EXPECT_THROW(image.SetBits(&one, 65536, 65536, true), std::bad_alloc);
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(PixelsOf(image), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_NE(log.text().find("[image] error: cannot allocate the pixels of a 16385 x 1 image"), std::string::npos);
  EXPECT_NE(log.text().find("cannot allocate the pixels of a 65536 x 65536 image"), std::string::npos);
  // The largest side is allowed (nothing is allocated until GetBits).
  image.Create(max_image_side, 1);
  EXPECT_EQ(image.GetWidth(), max_image_side);
}

TEST(MemoryImage, LocksAndUnlocks) {
  MemoryImage image(nullptr);
  // Stored without a commit, so the flags start out stale and the read-only lock can be seen to
  // leave them so.
  image.SetBits(std::vector<std::uint32_t>(12, 0xFF000000).data(), 4, 3, false);
  {
    Image::Lock lock(image, Rect(1, 2, 2, 1), Image::lock_read);
    ASSERT_NE(lock.mBits, nullptr);
    // Row 2, column 1 of a 4 wide image is 2 * 4 + 1 = 9. The pitch is in bytes: 4 * 4 = 16.
    EXPECT_EQ(lock.mBits, image.GetBits() + 9);
    EXPECT_EQ(lock.mPitch, 16);
    EXPECT_EQ(lock.mRect, Rect(1, 2, 2, 1));
  }
  // Read only: no change, the flags stay stale.
  EXPECT_EQ(image.mChangeCount, 1u);
  EXPECT_TRUE(image.mAlphaFlagsStale);

  // Every other mode, known or not, ends with BitsChanged and UpdateAlphaFlags.
  std::uint32_t changes = image.mChangeCount;
  for (int mode : {0, 2, 3, 7}) {
    {
      // The inner block matters: the count and the flags are updated when the lock is destroyed,
      // so they can only be checked after it.
      Image::Lock lock(image, Rect(0, 0, 1, 1), mode);
      *static_cast<std::uint32_t*>(lock.mBits) = mode == 7 ? 0x80FFFFFF : 0x00000000;
    }
    EXPECT_EQ(image.mChangeCount, ++changes) << mode;
    EXPECT_FALSE(image.mAlphaFlagsStale) << mode;
    // The other 11 pixels are opaque, so the first one alone decides: alpha 0x80 sets HasAlpha,
    // alpha 0 sets HasTrans, and neither sets both.
    EXPECT_EQ(image.HasAlpha, mode == 7) << mode;
    EXPECT_EQ(image.HasTrans, mode != 7) << mode;
  }

  // Columns 3 and 4 are asked for and the last one is 3. The lock gives no pixels at all instead
  // of a trimmed part.
  Image::Lock outside(image, Rect(3, 0, 2, 1), 2);
  EXPECT_EQ(outside.mBits, nullptr);
}

TEST(MemoryImage, PixelReads) {
  ProbeImage image(nullptr);
  SetPixels(image, 2, 2, {0x11223344, 0x80FF0000, 0x00000000, 0xFFFFFFFF});
  // Pixels are stored as alpha, red, green, blue from the top byte down, while Color takes alpha
  // last.
  EXPECT_EQ(image.get_pixel(0, 0), Color(0x22, 0x33, 0x44, 0x11));
  EXPECT_EQ(image.get_pixel(1, 0), Color(255, 0, 0, 128));
  // get_pixel brings a position past the edge back into the image and here returns the white of
  // (1, 1); do_get_pixel, below, answers transparent black instead.
  EXPECT_EQ(image.get_pixel(5, 5), Color(255, 255, 255, 255));
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, 2}, std::pair{2, 0}, std::pair{0, -7}}) {
    EXPECT_EQ(image.do_get_pixel(x, y), Color(0, 0, 0, 0)) << x << "," << y;
  }
}

// Four 2 x 2 pieces over a 4 x 4 image, each an Rgb565 surface of one colour.
class FakeTextureData : public TextureData {
 public:
  FakeTextureData() {
    mPieceWidth = 2;
    mPieceHeight = 2;
    mTexMemSize = 1000;
  }
  std::unique_ptr<nurax::g::Image> GetPieceSurface(int x, int y) override {
    ++surfaces;
    // Red, green, blue and a half red. 0x8000 has 16 in its 5 red bits, which widen to 16 * 8 + 16
    // / 4 = 132, the 0x84 expected below.
    const std::uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0x8000};
    auto piece = std::make_unique<nurax::g::ImageRow>();
    piece->reallocate(2, 2, nurax::g::PelFmt(nurax::g::Rgb565::id));
    // The position is in image pixels: (3, 1) gives 0 * 2 + 1 = 1, the green piece.
    const std::uint16_t colour = colours[(y / 2) * 2 + x / 2];
    for (int row = 0; row < 2; ++row) {
      // Rows are stepped by the surface's own pitch, which need not equal 2 pixels * 2 bytes.
      std::uint8_t* line = piece->bits() + row * piece->pitch();
      for (int column = 0; column < 2; ++column) std::memcpy(line + column * 2, &colour, 2);
    }
    return piece;
  }
  int surfaces = 0;
};

TEST(MemoryImage, PixelsComeFromTheTexturesWhenTheImageHasThem) {
  ProbeImage image(nullptr);
  FakeTextureData textures;
  image.Create(4, 4);
  image.mTextureData = &textures;
  // GetBits reads the textures back rather than leaving the array unset.
  EXPECT_EQ(PixelsOf(image), (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,  //
                                                         0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,  //
                                                         0xFF0000FF, 0xFF0000FF, 0xFF840000, 0xFF840000,  //
                                                         0xFF0000FF, 0xFF0000FF, 0xFF840000, 0xFF840000}));
  // One fetch for each piece, not one for each of the 16 pixels.
  EXPECT_EQ(textures.surfaces, 4);
  // Reads go to the textures even when the array exists.
  image.Clear();
  EXPECT_EQ(image.get_pixel(3, 1), Color(0, 255, 0, 255));
  EXPECT_EQ(image.get_pixel(2, 3), Color(0x84, 0, 0, 255));
  // The object, the array of 4 * 4 * 4 = 64 bytes and the textures' 1000 are added up.
  EXPECT_EQ(image.GetMemorySize(), static_cast<int>(sizeof(MemoryImage)) + 64 + 1000);
  // The textures are destroyed before the image, so its pointer to them must not stay. Reads now
  // fall back to the cleared array.
  image.mTextureData = nullptr;
  EXPECT_EQ(image.get_pixel(3, 1), Color(0, 0, 0, 0));
}

TEST(MemoryImage, MemorySize) {
  MemoryImage image(nullptr);
  SetPixels(image, 10, 10, std::vector<std::uint32_t>(100, 0xFF000000));
  const int object = static_cast<int>(sizeof(MemoryImage));
  EXPECT_EQ(image.GetMemorySize(), object + 400);
  image.PurgeBits();
  // With the array gone only the packed bytes count; the guard word is in neither sum.
  EXPECT_EQ(image.GetMemorySize(), object + static_cast<int>(image.mPackedSize));
  MemoryImage view(nullptr);
  view.set_atlas(boost::shared_ptr<Image>(new MemoryImage(nullptr)), Rect(0, 0, 10, 10));
  // A view into an atlas has no pixels of its own to count.
  EXPECT_EQ(view.GetMemorySize(), object);
}

// Stands in for the Direct3D interface.
class FakeD3D : public TextureDataOwner {
 public:
  // Takes over the owner's duty of clearing the image's pointer, and records the call even for an
  // image without textures.
  void RemoveTextureData(MemoryImage* image) override {
    removed.push_back(image);
    image->mTextureData = nullptr;
  }
  // Some of these images are gone by the time the list is read; the pointers are only compared and
  // counted, never followed.
  std::vector<MemoryImage*> removed;
};

TEST(MemoryImage, RegistersWithItsApplication) {
  // Has to come before the images: constructing it makes it the application that an image built
  // without arguments joins.
  AppHooks app;
  FakeD3D d3d;
  app.SetD3DInterface(&d3d);
  {
    MemoryImage image;  // the process's application
    EXPECT_EQ(image.mOwnerApp, &app);
    EXPECT_EQ(app.GetMemoryImageCount(), 1u);
    const MemoryImage copy(image);
    EXPECT_EQ(copy.mOwnerApp, &app);
    EXPECT_EQ(app.GetMemoryImageCount(), 2u);
    image.DeleteCachesAndTextures();
    EXPECT_EQ(d3d.removed, std::vector<MemoryImage*>{&image});
  }
  EXPECT_EQ(app.GetMemoryImageCount(), 0u);
  // One entry from the explicit call and one from each of the two destructors.
  EXPECT_EQ(d3d.removed.size(), 3u);  // both destructors dropped their textures

  MemoryImage unowned(nullptr);
  EXPECT_EQ(app.GetMemoryImageCount(), 0u);
  // Without an application there is no interface to reach, so the list stays at 3.
  unowned.DeleteTextureData();
  EXPECT_EQ(d3d.removed.size(), 3u);
}

TEST(MemoryImage, CopiesTakeThePixelsOfAPurgedImage) {
  MemoryImage source(nullptr);
  const std::vector<std::uint32_t> pixels(40 * 30, 0xFF00FF00);
  SetPixels(source, 40, 30, pixels);
  // Set to recognisable values, so the copy can be seen to take them over.
  source.Volatile = true;
  source.mTextureFlags = 5;
  source.PurgeBits();
  ASSERT_EQ(source.mBits.load(), nullptr);

  // Copying has to unpack the source for a moment, yet the copy gets a plain array and no packed
  // form.
  MemoryImage copy(source);
  EXPECT_EQ(PixelsOf(copy), pixels);
  EXPECT_EQ(copy.GetBits()[40 * 30], pixel_guard);
  EXPECT_EQ(copy.mPackedBits, nullptr);
  EXPECT_TRUE(copy.Volatile);
  EXPECT_EQ(copy.mTextureFlags, 5u);
  EXPECT_EQ(copy.mChangeCount, source.mChangeCount);
  // The source is purged again.
  EXPECT_EQ(source.mBits.load(), nullptr);
  EXPECT_NE(source.mPackedBits, nullptr);
  EXPECT_EQ(PixelsOf(source), pixels);
}

TEST(MemoryImage, CopiesOfThePaletteForm) {
  MemoryImage source(nullptr);
  SetPixels(source, 2, 2, {0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFF00FF00});
  ASSERT_TRUE(source.Palletize());
  // Built before copying, so that there is alpha data for the copy to take.
  source.GetRLAlphaData();
  MemoryImage copy(source);
  // The palette form is copied as it is and not expanded. This must be checked before PixelsOf,
  // which would make the array.
  EXPECT_EQ(copy.mBits.load(), nullptr);
  ASSERT_NE(copy.mPalette, nullptr);
  EXPECT_NE(copy.mPalette, source.mPalette);
  // The whole table of 256 four-byte entries is compared, though the picture uses only 3 colours.
  EXPECT_EQ(std::memcmp(copy.mPalette.get(), source.mPalette.get(), 256 * 4), 0);
  ASSERT_NE(copy.mRLAlphaData, nullptr);
  // All four pixels are opaque, yet the first entry is 2, the width of one row.
  EXPECT_EQ(copy.mRLAlphaData[0], 2);
  EXPECT_TRUE(copy.Palletized);
  EXPECT_EQ(PixelsOf(copy), PixelsOf(source));
}

}  // namespace
}  // namespace Lark
