// The alpha flags, the caches derived from the pixels and the palette form
// of MemoryImage.
#include "framework/graphics/memory_image.h"

#include <algorithm>

#include "framework/graphics/build_palette.h"
#include "framework/graphics/run_lengths.h"

namespace Lark {

namespace {

constexpr std::size_t palette_size = 256;

// The flags of a set of words, stopping as soon as both are settled.
void ScanAlpha(const std::uint32_t* words, std::size_t count, bool& hasTrans, bool& hasAlpha) {
  hasTrans = false;
  hasAlpha = false;
  for (std::size_t i = 0; i < count && !(hasTrans && hasAlpha); ++i) {
    const std::uint32_t alpha = words[i] >> 24;
    if (alpha == 0) {
      hasTrans = true;
    } else if (alpha != 255) {
      hasAlpha = true;
    }
  }
}

// A channel premultiplied by (alpha + 1) / 256, cut to its native bits and
// put in its native place.
std::uint32_t NativeChannel(std::uint32_t value, std::uint32_t k, int bits, int shift, std::uint32_t mask) {
  const std::uint32_t reduced = ((value * k) >> 8) >> (8 - std::clamp(bits, 0, 8));
  return (reduced << std::clamp(shift, 0, 31)) & mask;
}

std::uint8_t AlphaClass(std::uint32_t word) {
  const std::uint32_t alpha = word >> 24;
  return alpha == 0 ? 0 : alpha == 255 ? 1 : 2;
}

}  // namespace

void MemoryImage::UpdateAlphaFlags() {
  if (!mAlphaFlagsStale || Forced) return;
  const std::uint32_t* bits = mBits.load();
  // A purged image still has its pixels, in the packed copy.
  if (!bits && !mPalette && mPackedBits) bits = GetBits();
  if (bits) {
    ScanAlpha(bits, PixelCount(), HasTrans, HasAlpha);
  } else if (mPalette) {
    ScanAlpha(mPalette.get(), palette_size, HasTrans, HasAlpha);
  } else {
    HasTrans = true;
    HasAlpha = false;
  }
  mAlphaFlagsStale = false;
}

void MemoryImage::ForceAlphaFlags(bool hasTrans, bool hasAlpha) {
  Forced = true;
  HasTrans = hasTrans;
  HasAlpha = hasAlpha;
}

std::uint32_t* MemoryImage::GetNativeAlphaData(const NativePixelFormat& format) {
  if (mNativeAlphaData) return mNativeAlphaData.get();
  UpdateAlphaFlags();
  // In palette form GetBits would give up the palette: build from the entries.
  const bool palette = mPalette != nullptr;
  const std::uint32_t* source = palette ? mPalette.get() : GetBits();
  const std::size_t count = palette ? palette_size : PixelCount();
  auto native = std::make_unique_for_overwrite<std::uint32_t[]>(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t word = source[i];
    const std::uint32_t k = (word >> 24) + 1;
    native[i] = NativeChannel((word >> 16) & 0xFF, k, format.mRedBits, format.mRedShift, format.mRedMask) |
                NativeChannel((word >> 8) & 0xFF, k, format.mGreenBits, format.mGreenShift, format.mGreenMask) |
                NativeChannel(word & 0xFF, k, format.mBlueBits, format.mBlueShift, format.mBlueMask) |
                (word & 0xFF000000);
  }
  mNativeAlphaData = std::move(native);
  return mNativeAlphaData.get();
}

std::uint8_t* MemoryImage::GetRLAlphaData() {
  UpdateAlphaFlags();
  if (mRLAlphaData) return mRLAlphaData.get();
  const std::size_t count = PixelCount();
  auto table = std::make_unique_for_overwrite<std::uint8_t[]>(count);
  if (mPalette && mPaletteIndices) {
    for (std::size_t i = 0; i < count; ++i) table[i] = AlphaClass(mPalette[mPaletteIndices[i]]);
  } else {
    // The native copy keeps the alpha bytes of the pixels.
    const std::uint32_t* source = mNativeAlphaData ? mNativeAlphaData.get() : GetBits();
    for (std::size_t i = 0; i < count; ++i) table[i] = AlphaClass(source[i]);
  }
  FillRunLengths(table.get(), mWidth, mHeight);
  mRLAlphaData = std::move(table);
  return mRLAlphaData.get();
}

std::uint8_t* MemoryImage::GetRLAdditiveData(const NativePixelFormat& format) {
  if (mRLAdditiveData) return mRLAdditiveData.get();
  const std::uint32_t* native = GetNativeAlphaData(format);
  const std::size_t count = PixelCount();
  auto table = std::make_unique_for_overwrite<std::uint8_t[]>(count);
  const bool palette = mPalette && mPaletteIndices;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t word = palette ? native[mPaletteIndices[i]] : native[i];
    table[i] = (word & 0x00FFFFFF) != 0 ? 1 : 0;
  }
  FillRunLengths(table.get(), mWidth, mHeight);
  mRLAdditiveData = std::move(table);
  return mRLAdditiveData.get();
}

void MemoryImage::DeleteCachedBuffers() {
  if (!mBits.load() && !mPaletteIndices && !mPackedBits) GetBits();
  mNativeAlphaData.reset();
  mRLAdditiveData.reset();
  mRLAlphaData.reset();
}

void MemoryImage::DeleteNativeBuffers() {
  if (!mBits.load() && !mPaletteIndices && !mPackedBits) GetBits();
  mNativeAlphaData.reset();
  mRLAdditiveData.reset();
}

bool MemoryImage::Palletize() {
  UpdateAlphaFlags();
  if (mPalette) return true;
  const std::uint32_t* bits = GetBits();
  if (!bits) return false;
  const std::size_t count = PixelCount();
  auto indices = std::make_unique_for_overwrite<std::uint8_t[]>(count);
  auto palette = std::make_unique_for_overwrite<std::uint32_t[]>(palette_size);
  // Entries the picture leaves unused repeat its first colour, so that scans
  // of the whole palette see only the picture's colours.
  std::fill_n(palette.get(), palette_size, count > 0 ? bits[0] : 0u);
  if (!BuildPalette(bits, mWidth, mHeight, indices.get(), palette.get())) {
    Palletized = false;
    return false;
  }
  mPalette = std::move(palette);
  mPaletteIndices = std::move(indices);
  FreeBits();
  mNativeAlphaData.reset();
  Palletized = true;
  return true;
}

void MemoryImage::ReInit() {
  if (Palletized) Palletize();
}

}  // namespace Lark
