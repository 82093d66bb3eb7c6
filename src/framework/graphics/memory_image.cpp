/*
 * Moves a picture between its storage forms: plain words, palette with indices, a packed copy, or
 * textures. GetBits has MakeBits rebuild a missing plain array under mPackLock, and PurgeBits
 * packs and frees that array under the same lock. Code that writes through the pixel pointer must
 * finish with BitsChanged, or the packed copy and the derived caches go on describing the old
 * picture. The owning application, when there is one, is told when an image is constructed and
 * destroyed.
 */
#include "framework/graphics/memory_image.h"

#include <algorithm>
#include <climits>

#include "foundation/profile/profile.h"
#include "framework/app/app_hooks.h"
#include "framework/graphics/pixel_array.h"
#include "framework/graphics/texture_data.h"
#include "g/pixel_types.h"

namespace Lark {

namespace {

template <class T>
std::unique_ptr<T[]> CopyArray(const std::unique_ptr<T[]>& source, std::size_t count) {
  if (!source) return nullptr;
  auto copy = std::make_unique_for_overwrite<T[]>(count);
  std::copy_n(source.get(), count, copy.get());
  return copy;
}

// A pixel of a texture piece as 0xAARRGGBB; 0 when the piece could not be read.
std::uint32_t ReadPiecePixel(nurax::g::Image* piece, int x, int y) {
  if (!piece) return 0;
  return piece->format().convert_pixel(piece->get_pixel(x, y), nurax::g::Rgba8888::id);
}

}  // namespace

MemoryImage::MemoryImage() : MemoryImage(AppHooks::Current()) {}

MemoryImage::MemoryImage(AppHooks* app) : mOwnerApp(app) { Init(); }

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mChangeCount(other.mChangeCount),
      mTextureFlags(other.mTextureFlags),
      Forced(other.Forced),
      HasTrans(other.HasTrans),
      HasAlpha(other.HasAlpha),
      Volatile(other.Volatile),
      mPurgeAfterUpload(other.mPurgeAfterUpload),
      Palletized(other.Palletized),
      mAlphaFlagsStale(other.mAlphaFlagsStale),
      mOwnerApp(other.mOwnerApp) {
  // Unpacking and packing the source again changes its storage, not its pixels.
  auto& source = const_cast<MemoryImage&>(other);
  // A source in palette form does not count as purged: calling GetBits on it would expand the
  // pixels and give up its palette.
  const bool purged = !source.mBits.load() && !source.mPalette;
  const std::uint32_t* bits = purged ? source.GetBits() : source.mBits.load();
  if (bits) {
    auto copy = AllocatePixels(mWidth, mHeight);
    // The one extra word is the guard behind the last pixel.
    std::copy_n(bits, PixelCount() + 1, copy.get());
    mBits.store(copy.release());
  }
  // The copy is taken before the source is packed again, which drops its pixels.
  if (purged) source.PurgeBits();
  const std::size_t count = PixelCount();
  mPalette = CopyArray(other.mPalette, 256);
  mPaletteIndices = CopyArray(other.mPaletteIndices, count);
  mNativeAlphaData = CopyArray(other.mNativeAlphaData, other.mPalette ? 256 : count);
  mRLAlphaData = CopyArray(other.mRLAlphaData, count);
  mRLAdditiveData = CopyArray(other.mRLAdditiveData, count);
  Init();
}

MemoryImage::~MemoryImage() {
  if (mOwnerApp) mOwnerApp->RemoveMemoryImage(this);
  FreeBits();
}

void MemoryImage::Init() {
  if (mOwnerApp) mOwnerApp->AddMemoryImage(this);
}

std::size_t MemoryImage::PixelCount() const {
  // Widened before multiplying, since 50000 x 50000 does not fit a 32-bit int; a negative side
  // counts as 0.
  return static_cast<std::size_t>(std::max(mWidth, 0)) * static_cast<std::size_t>(std::max(mHeight, 0));
}

void MemoryImage::FreeBits() { delete[] mBits.exchange(nullptr); }

void MemoryImage::FreePaletteForm() {
  mPalette.reset();
  mPaletteIndices.reset();
}

int MemoryImage::GetMemorySize() {
  if (mParent) return static_cast<int>(sizeof(MemoryImage));
  std::int64_t size = static_cast<std::int64_t>(sizeof(MemoryImage)) + mPackedSize;
  if (mBits.load()) size += static_cast<std::int64_t>(PixelCount()) * 4;
  if (mTextureData) size += mTextureData->mTexMemSize;
  return static_cast<int>(std::min<std::int64_t>(size, INT_MAX));
}

std::uint32_t* MemoryImage::GetBits() {
  if (std::uint32_t* bits = mBits.load(std::memory_order_acquire)) return bits;
  // Another thread may be making the array: look again under the lock.
  const std::lock_guard lock(mPackLock);
  std::uint32_t* bits = mBits.load(std::memory_order_relaxed);
  if (!bits) {
    bits = MakeBits().release();
    // Published only once MakeBits has filled the array. The release pairs with the acquire load
    // at the top, so a thread that skips the lock still sees finished pixels.
    mBits.store(bits, std::memory_order_release);
  }
  return bits;
}

// The order of the branches decides which form wins: palette, packed copy, textures, then blank.
// The packed copy is kept after unpacking, so purging an unchanged picture again needs no new
// compression.
std::unique_ptr<std::uint32_t[]> MemoryImage::MakeBits() {
  auto bits = AllocatePixels(mWidth, mHeight);
  const std::size_t count = PixelCount();
  if (mPalette && mPaletteIndices) {
    for (std::size_t i = 0; i < count; ++i) bits[i] = mPalette[mPaletteIndices[i]];
    // The pixels hold the picture again; the native copy had one word per
    // palette entry. Palletized stays, so ReInit brings the palette back.
    FreePaletteForm();
    mNativeAlphaData.reset();
  } else if (mPackedBits) {
    nurax::ProfileScope scope("MemoryImage::GetBits::qlz_decompressed");
    if (!UnpackPixels(mPackedBits.get(), mPackedSize, bits.get(), count)) {
      // UnpackPixels logged it; a blank picture beats garbage.
      std::fill_n(bits.get(), count, 0u);
      mPackedBits.reset();
      mPackedSize = 0;
    }
  } else if (mTextureData) {
    ReadTextures(bits.get());
  } else {
    std::fill_n(bits.get(), count, 0u);
  }
  return bits;
}

// Without a piece size one piece spans the whole image. The result is at least 1, which keeps the
// loops of ReadTextures advancing and the remainders in do_get_pixel from dividing by 0.
int MemoryImage::PieceWidth() const {
  return mTextureData->mPieceWidth > 0 ? mTextureData->mPieceWidth : std::max(mWidth, 1);
}

int MemoryImage::PieceHeight() const {
  return mTextureData->mPieceHeight > 0 ? mTextureData->mPieceHeight : std::max(mHeight, 1);
}

void MemoryImage::ReadTextures(std::uint32_t* bits) {
  const int piece_width = PieceWidth();
  const int piece_height = PieceHeight();
  for (int top = 0; top < mHeight; top += piece_height) {
    for (int left = 0; left < mWidth; left += piece_width) {
      const std::unique_ptr<nurax::g::Image> piece = mTextureData->GetPieceSurface(left, top);
      // Pieces at the right and bottom edges are cut to the image: with a width of 300 and pieces
      // 256 wide, the second piece fills columns 256 to 299 from its own columns 0 to 43.
      const int right = std::min(left + piece_width, mWidth);
      const int bottom = std::min(top + piece_height, mHeight);
      for (int y = top; y < bottom; ++y) {
        std::uint32_t* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth);
        for (int x = left; x < right; ++x) row[x] = ReadPiecePixel(piece.get(), x - left, y - top);
      }
    }
  }
}

void MemoryImage::PurgeBits() {
  mPurgeAfterUpload = true;
  // An image that Palletize converted has no plain array, so it leaves here with its palette
  // intact.
  if (!mBits.load(std::memory_order_acquire)) return;
  const std::lock_guard lock(mPackLock);
  std::uint32_t* bits = mBits.load(std::memory_order_relaxed);
  if (!bits) return;
  if (!mPackedBits) {
    nurax::ProfileScope scope("MemoryImage::PurgeBits:qlz_compress");
    mPackedBits = PackPixels(bits, PixelCount(), mPackedSize);
    if (!mPackedBits) {
      // Not worth packing: the pixels stay.
      mPurgeAfterUpload = false;
      return;
    }
  }
  FreeBits();
  if (mTextureData) FreePaletteForm();
}

void MemoryImage::SetBits(const std::uint32_t* bits, int width, int height, bool commit) {
  std::uint32_t* own = mBits.load();
  // Handing the image its own array is no change: the size, the change count and the alpha flags
  // all stay as they are, even with commit.
  if (bits == own) return;
  const std::size_t count = CheckedPixelCount(width, height);
  FreePaletteForm();
  if (!own || width != mWidth || height != mHeight) {
    // Copied before the old array goes, in case the pixels come from it.
    auto fresh = AllocatePixels(width, height);
    std::copy_n(bits, count, fresh.get());
    FreeBits();
    mBits.store(fresh.release());
    mWidth = width;
    mHeight = height;
  } else {
    std::copy_n(bits, count, own);
    own[count] = pixel_guard;
  }
  BitsChanged();
  // Without commit the flags stay stale until something calls UpdateAlphaFlags.
  if (commit) UpdateAlphaFlags();
}

void MemoryImage::Create(int width, int height) {
  (void)CheckedPixelCount(width, height);
  FreeBits();
  FreePaletteForm();
  // The packed copy holds the old picture, which the blank one must not bring back.
  mPackedBits.reset();
  mPackedSize = 0;
  mWidth = width;
  mHeight = height;
  mPurgeAfterUpload = false;
  // Provisional values: BitsChanged marks them stale, so the next UpdateAlphaFlags replaces them
  // unless the flags are forced.
  HasTrans = true;
  HasAlpha = true;
  BitsChanged();
}

void MemoryImage::BitsChanged() {
  // With no plain array the packed copy may be the only holder of the picture, so it survives
  // here. Create has freed the array by this point and therefore drops the packed copy itself.
  if (mBits.load()) {
    mPackedBits.reset();
    mPackedSize = 0;
  }
  ++mChangeCount;
  mAlphaFlagsStale = true;
  mNativeAlphaData.reset();
  mRLAlphaData.reset();
  mRLAdditiveData.reset();
}

void MemoryImage::do_lock(Lock& lock, const Rect& rect, int) {
  std::uint32_t* bits = GetBits();
  lock.mRect = rect;
  // The offset counts words but the pitch counts bytes: in an image 100 wide, a rectangle at (10,
  // 2) starts at word 210 and has a pitch of 400.
  lock.mBits =
      bits + static_cast<std::size_t>(rect.mY) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(rect.mX);
  lock.mPitch = mWidth * 4;
}

void MemoryImage::do_unlock(Lock& lock) {
  // A read lock must leave the change count alone, or merely looking at the pixels would throw
  // away the caches and have the textures rebuilt.
  if (lock.mMode == lock_read) return;
  BitsChanged();
  UpdateAlphaFlags();
}

Color MemoryImage::do_get_pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return Color(0, 0, 0, 0);
  std::uint32_t pixel = 0;
  if (mTextureData) {
    // Rounds down to the piece's corner: x = 300 with pieces 256 wide gives 256, so column 44 of
    // that piece is read. This path never calls GetBits, so a purged image stays packed.
    const int left = x - x % PieceWidth();
    const int top = y - y % PieceHeight();
    pixel = ReadPiecePixel(mTextureData->GetPieceSurface(x, y).get(), x - left, y - top);
  } else {
    pixel = GetBits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x)];
  }
  return Color(static_cast<int>(pixel));
}

void MemoryImage::SetVolatile(bool isVolatile) { Volatile = isVolatile; }

void MemoryImage::DeleteTextureData() {
  if (mOwnerApp) mOwnerApp->DropImageTextures(this);
}

void MemoryImage::DeleteCachesAndTextures() {
  // Must come before the textures go: when they are the only place the picture is held,
  // DeleteCachedBuffers calls GetBits, which reads the pixels back from them.
  DeleteCachedBuffers();
  DeleteTextureData();
}

}  // namespace Lark
