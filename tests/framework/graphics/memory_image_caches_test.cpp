// Alpha flags, run tables, the native copy and the palette form of memory images.
#include <gtest/gtest.h>

#include <vector>

#include "framework/app/app_hooks.h"
#include "framework/graphics/build_palette.h"
#include "framework/graphics/memory_image.h"

namespace Lark {
namespace {

// All three are opaque. Premultiplying by (255 + 1) / 256 leaves them unchanged, so an 8888 native
// copy can be compared with them directly.
constexpr std::uint32_t blue_pixel = 0xFF0000FF;
constexpr std::uint32_t red_pixel = 0xFFFF0000;
constexpr std::uint32_t green_pixel = 0xFF00FF00;

// The red, green and blue masks come first, then the bits per channel, then the left shift of each
// channel.
const NativePixelFormat argb8888_format{0xFF0000, 0xFF00, 0xFF, 8, 8, 8, 16, 8, 0};
const NativePixelFormat rgb565_format{0xF800, 0x07E0, 0x001F, 5, 6, 5, 11, 5, 0};

// Reads through GetBits(), which turns a palette image back into plain pixels. Check mPalette or
// mBits before calling this, not after.
std::vector<std::uint32_t> CachedPixels(MemoryImage& image) {
  const std::uint32_t* bits = image.GetBits();
  return std::vector<std::uint32_t>(bits, bits + image.GetWidth() * image.GetHeight());
}

// Run tables hold one byte per pixel, row after row, so width * height bytes are copied.
std::vector<std::uint8_t> Table(const std::uint8_t* table, const MemoryImage& image) {
  return std::vector<std::uint8_t>(table, table + image.GetWidth() * image.GetHeight());
}

// The colour is the same non-black one at every alpha, so only the alpha can make a difference
// between pixels.
std::vector<std::uint32_t> WithAlphas(const std::vector<std::uint32_t>& alphas) {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t alpha : alphas) pixels.push_back(alpha << 24 | 0x405060);
  return pixels;
}

// HasTrans needs a pixel of alpha 0, HasAlpha one of alpha 1 to 254. The edge values 1 and 254 are
// in the last case, where both flags come out set.
TEST(MemoryImageAlphaFlags, FromThePixels) {
  struct Case {
    std::vector<std::uint32_t> alphas;
    bool has_trans, has_alpha;
  };
  for (const Case& c : {Case{{255, 255}, false, false}, Case{{255, 0}, true, false}, Case{{128, 255}, false, true},
                        Case{{1, 0, 254}, true, true}}) {
    MemoryImage image(nullptr);
    const std::vector<std::uint32_t> pixels = WithAlphas(c.alphas);
    image.SetBits(pixels.data(), static_cast<int>(pixels.size()), 1, true);
    EXPECT_EQ(image.HasTrans, c.has_trans) << c.alphas.size();
    EXPECT_EQ(image.HasAlpha, c.has_alpha) << c.alphas.size();
    EXPECT_FALSE(image.mAlphaFlagsStale);
  }
}

// An image created without pixels counts as wholly transparent: HasTrans alone is set.
TEST(MemoryImageAlphaFlags, WithoutPixelsForcedAndPurged) {
  MemoryImage image(nullptr);
  image.Create(4, 4);
  EXPECT_TRUE(image.mAlphaFlagsStale);
  image.UpdateAlphaFlags();
  EXPECT_TRUE(image.HasTrans);
  EXPECT_FALSE(image.HasAlpha);

  image.ForceAlphaFlags(false, false);
  image.BitsChanged();
  image.UpdateAlphaFlags();
  EXPECT_FALSE(image.HasTrans);
  EXPECT_TRUE(image.mAlphaFlagsStale);  // forced flags are left alone

  // Stale flags of a purged image come from its packed pixels.
  MemoryImage purged(nullptr);
  // Alpha 128 everywhere gives the opposite flags to those of an image without pixels, so the two
  // cases cannot be confused once mBits is null.
  const std::vector<std::uint32_t> pixels(64 * 64, 0x80FFFFFF);
  purged.SetBits(pixels.data(), 64, 64, false);
  purged.PurgeBits();
  ASSERT_EQ(purged.mBits.load(), nullptr);
  purged.UpdateAlphaFlags();
  EXPECT_FALSE(purged.HasTrans);
  EXPECT_TRUE(purged.HasAlpha);
}

// Each byte counts the pixels left in its run, itself included. The first row has runs of 2, 1 and
// 3 pixels and gives 2 1, 1, 3 2 1.
TEST(MemoryImageRunTables, AlphaRuns) {
  MemoryImage image(nullptr);
  // Two rows: runs never cross a row, and a row whose last pixel differs ends in 1.
  const std::vector<std::uint32_t> pixels = WithAlphas({0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255, 0});
  image.SetBits(pixels.data(), 6, 2, false);
  const std::uint8_t* table = image.GetRLAlphaData();
  EXPECT_EQ(Table(table, image), (std::vector<std::uint8_t>{2, 1, 1, 3, 2, 1, 5, 4, 3, 2, 1, 1}));
  EXPECT_FALSE(image.mAlphaFlagsStale);
  EXPECT_EQ(image.GetRLAlphaData(), table);  // kept until the pixels change

  // A run of 600 pixels: 346 bytes of 255, then 254 down to 1.
  MemoryImage wide(nullptr);
  const std::vector<std::uint32_t> row(600, 0xFF000000);
  wide.SetBits(row.data(), 600, 1, true);
  // Pixel i has 600 - i pixels left, capped at 255 to fit a byte. The cap holds for i = 0 to 345,
  // which is 346 bytes, and the other 254 count down.
  std::vector<std::uint8_t> expected(346, 255);
  for (int n = 254; n >= 1; --n) expected.push_back(static_cast<std::uint8_t>(n));
  EXPECT_EQ(Table(wide.GetRLAlphaData(), wide), expected);

  // Three equal pixels, one per row: a run that went on into the next row would give 3, 2, 1
  // instead.
  MemoryImage column(nullptr);
  column.SetBits(WithAlphas({0, 0, 0}).data(), 1, 3, true);
  EXPECT_EQ(Table(column.GetRLAlphaData(), column), (std::vector<std::uint8_t>{1, 1, 1}));
}

TEST(MemoryImageRunTables, NativeCopyAndAdditiveRuns) {
  MemoryImage image(nullptr);
  // In the first pixel alpha 128 scales by 129 / 256: 255 becomes 128, 128 becomes 64 and 64
  // becomes 32. The first two pixels keep some colour and the last three end up black whatever
  // their alpha, hence additive runs of 2 and 3.
  const std::vector<std::uint32_t> pixels = {0x80FF8040, 0xFFFFFFFF, 0x00FFFFFF, 0xFF000000, 0x01010101};
  image.SetBits(pixels.data(), 5, 1, false);
  const std::uint32_t* native = image.GetNativeAlphaData(argb8888_format);
  // Premultiplied by (alpha + 1) / 256, the alpha kept.
  EXPECT_EQ(std::vector<std::uint32_t>(native, native + 5),
            (std::vector<std::uint32_t>{0x80804020, 0xFFFFFFFF, 0x00000000, 0xFF000000, 0x01000000}));
  EXPECT_FALSE(image.mAlphaFlagsStale);
  EXPECT_EQ(image.GetNativeAlphaData(rgb565_format), native);  // the first format's copy is kept

  // Non-black, black, black, black, black (1 x 2 / 256 rounds to 0).
  EXPECT_EQ(Table(image.GetRLAdditiveData(argb8888_format), image), (std::vector<std::uint8_t>{2, 1, 3, 2, 1}));

  // Dropping the native copy also lets go of its format, so the next request can build one in 565.
  image.BitsChanged();
  EXPECT_EQ(image.mNativeAlphaData, nullptr);
  EXPECT_EQ(image.mRLAdditiveData, nullptr);
  native = image.GetNativeAlphaData(rgb565_format);
  EXPECT_EQ(native[1], 0xFF00FFFFu);
  // The premultiplied 128, 64, 32 cut to 5, 6 and 5 bits: 128 >> 3 = 16, 64 >> 2 = 16, 32 >> 3 =
  // 4. The alpha stays in the top byte, above the 16 colour bits.
  EXPECT_EQ(native[0], 0x80000000u | (16u << 11) | (16u << 5) | 4u);
}

TEST(MemoryImageRunTables, DeletingCaches) {
  MemoryImage image(nullptr);
  image.SetBits(WithAlphas({255, 0}).data(), 2, 1, true);
  image.GetRLAdditiveData(argb8888_format);
  image.GetRLAlphaData();
  // The alpha run table does not depend on a native format, so it outlives this call and goes only
  // with DeleteCachedBuffers().
  image.DeleteNativeBuffers();
  EXPECT_EQ(image.mNativeAlphaData, nullptr);
  EXPECT_EQ(image.mRLAdditiveData, nullptr);
  EXPECT_NE(image.mRLAlphaData, nullptr);
  image.DeleteCachedBuffers();
  EXPECT_EQ(image.mRLAlphaData, nullptr);
}

// Blue, red and green take entries 0, 1 and 2 as they are first met; the second blue reuses entry
// 0.
TEST(MemoryImagePalette, BuildsInOrderOfFirstAppearance) {
  const std::uint32_t pixels[] = {blue_pixel, red_pixel, blue_pixel, green_pixel};
  std::uint8_t indices[4] = {};
  std::uint32_t palette[256] = {};
  ASSERT_TRUE(BuildPalette(pixels, 2, 2, indices, palette));
  EXPECT_EQ(std::vector<std::uint32_t>(palette, palette + 4),
            (std::vector<std::uint32_t>{blue_pixel, red_pixel, green_pixel, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(indices, indices + 4), (std::vector<std::uint8_t>{0, 1, 0, 2}));

  MemoryImage image(nullptr);
  image.SetBits(pixels, 2, 2, true);
  // On success the palette and indices replace the pixels, so mBits becomes null.
  ASSERT_TRUE(image.Palletize());
  EXPECT_TRUE(image.Palletized);
  EXPECT_EQ(image.mBits.load(), nullptr);
  EXPECT_EQ(image.mPalette[2], green_pixel);
  EXPECT_EQ(image.mPaletteIndices[3], 2);
  // The form's run table and flags come from the palette; unused entries
  // do not make an opaque picture transparent.
  EXPECT_EQ(Table(image.GetRLAlphaData(), image), (std::vector<std::uint8_t>{2, 1, 2, 1}));
  // Makes the flags stale without leaving the palette form, so they have to be worked out again
  // with no plain pixels to scan.
  image.BitsChanged();
  image.UpdateAlphaFlags();
  EXPECT_FALSE(image.HasTrans);
  EXPECT_FALSE(image.HasAlpha);
  const std::uint32_t* native = image.GetNativeAlphaData(argb8888_format);
  EXPECT_EQ(native[1], red_pixel);
  EXPECT_EQ(Table(image.GetRLAdditiveData(argb8888_format), image), (std::vector<std::uint8_t>{2, 1, 2, 1}));
}

TEST(MemoryImagePalette, AtMost256Colours) {
  std::vector<std::uint32_t> pixels;
  // 256 different greys, from white down to black. The pixel added after them repeats white, so
  // 257 pixels still fit: the limit is on colours, and an index is one byte.
  for (std::uint32_t i = 0; i < 256; ++i) pixels.push_back(0xFF000000 | (255 - i) * 0x010101);
  pixels.push_back(pixels.front());
  MemoryImage image(nullptr);
  image.SetBits(pixels.data(), 257, 1, true);
  ASSERT_TRUE(image.Palletize());
  EXPECT_EQ(image.mBits.load(), nullptr);
  EXPECT_TRUE(image.Palletize());  // at once
  EXPECT_EQ(CachedPixels(image), pixels);

  pixels.back() = 0xFF123456;  // a 257th colour
  MemoryImage too_many(nullptr);
  too_many.SetBits(pixels.data(), 257, 1, true);
  // Kept to show that a failed Palletize() leaves the very same pixel buffer in place, with no
  // half-built palette beside it.
  const std::uint32_t* bits = too_many.GetBits();
  EXPECT_FALSE(too_many.Palletize());
  EXPECT_FALSE(too_many.Palletized);
  EXPECT_EQ(too_many.mPalette, nullptr);
  EXPECT_EQ(too_many.mPaletteIndices, nullptr);
  EXPECT_EQ(too_many.GetBits(), bits);
  EXPECT_EQ(CachedPixels(too_many), pixels);
}

TEST(MemoryImagePalette, GetBitsExpandsAndReInitPalettizesAgain) {
  // Declared before the image that is given its address, so it is destroyed after it.
  AppHooks app;
  MemoryImage image(&app);
  // Translucent and fully transparent pixels are included, so the round trip has to keep alpha as
  // well as colour.
  const std::vector<std::uint32_t> pixels = {blue_pixel, red_pixel, blue_pixel, green_pixel, 0x80000000, 0};
  image.SetBits(pixels.data(), 3, 2, true);
  ASSERT_TRUE(image.Palletize());
  image.GetNativeAlphaData(argb8888_format);  // one word per palette entry
  const std::uint32_t changes = image.mChangeCount;

  // Expanding also drops the native copy, whose one word per palette entry would not match one
  // word per pixel. The picture itself is the same, so mChangeCount stays put, and Palletized
  // stays set although the palette is gone.
  EXPECT_EQ(CachedPixels(image), pixels);
  EXPECT_EQ(image.mPalette, nullptr);
  EXPECT_EQ(image.mPaletteIndices, nullptr);
  EXPECT_EQ(image.mNativeAlphaData, nullptr);
  EXPECT_TRUE(image.Palletized);
  EXPECT_EQ(image.mChangeCount, changes);
  EXPECT_EQ(image.get_pixel(1, 0), Color(255, 0, 0, 255));

  // The image, expanded but still marked Palletized, goes back to the palette form here. Reading
  // its pixels below expands it once more, which is why Palletize() is called again before the
  // SetBits() check.
  app.ReInitImages();
  EXPECT_NE(image.mPalette, nullptr);
  EXPECT_EQ(image.mBits.load(), nullptr);
  EXPECT_EQ(CachedPixels(image), pixels);

  // SetBits leaves the palette form for good.
  ASSERT_TRUE(image.Palletize());
  image.SetBits(pixels.data(), 6, 1, true);
  EXPECT_EQ(image.mPalette, nullptr);
  EXPECT_NE(image.mBits.load(), nullptr);
}

}  // namespace
}  // namespace Lark
