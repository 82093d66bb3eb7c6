// The developer's image dump: a page listing every memory image with its
// memory use, beside a full-size PNG and a 64 x 64 JPEG thumbnail of each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lark {

class AppHooks;
class MemoryImage;

inline constexpr int image_dump_thumbnail_size = 64;

// One image's memory use as the page shows it; a part that does not exist
// is absent (its byte count is then 0).
struct ImageDumpEntry {
  int mWidth = 0;
  int mHeight = 0;
  bool mHasPixels = false, mHasPacked = false, mHasPalette = false, mHasTexture = false;
  bool mHasNativeAlpha = false, mHasRLAlpha = false, mHasRLAdditive = false;
  std::int64_t mPixels = 0, mPacked = 0, mPalette = 0, mTexture = 0;
  std::int64_t mNativeAlpha = 0, mRLAlpha = 0, mRLAdditive = 0;
  std::uint32_t mTextureFormat = 0;
  bool mVolatile = false, mForced = false, mHasAlpha = false, mHasTrans = false;
  std::string mFilePath;

  std::int64_t Size() const { return mPixels + mPacked + mPalette + mTexture + mNativeAlpha + mRLAlpha + mRLAdditive; }
};

ImageDumpEntry DescribeDumpedImage(MemoryImage& image);

// The page for the entries, smallest first (the caller's order kept among
// equal sizes); `dateTime` is the asctime text with its line feed.
std::string BuildImageListHtml(const std::vector<ImageDumpEntry>& entries, const std::string& dateTime);

// The thumbnail of width x height pixels: pixel (x, y) is the source pixel
// at column (x + 0.5) x width / 64 and row (y + 0.5) x height / 64.
std::vector<std::uint32_t> SampleThumbnail(const std::uint32_t* pixels, int width, int height);

// Writes the page, the PNGs and the thumbnails into `prefix` + "_dump" (made
// afresh, its old content deleted without following links), holding the
// register's lock throughout.
void DumpImageList(AppHooks& app, const std::string& prefix);

}  // namespace Lark
