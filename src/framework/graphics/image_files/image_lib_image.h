// ImageLib::Image: a decoded picture as the image-file readers return it and
// the writers take it: width x height words 0xAARRGGBB, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ImageLib {

class Image {
 public:
  Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  virtual ~Image() = default;

  // A zeroed array of width x height pixels; false (the image left empty)
  // when IsImageSizeAllowed refuses the size.
  [[nodiscard]] bool Allocate(int width, int height);
  std::size_t PixelCount() const;
  std::uint32_t* Row(int y) { return mBits.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth); }

  int mWidth = 0;
  int mHeight = 0;
  // A caller may take the array over (release) or lend one and release it
  // again before the image goes.
  std::unique_ptr<std::uint32_t[]> mBits;
};

// The most pixels a decoded picture may have (256 MB of pixels): a file of
// a few bytes may claim any size, and every decoder asks this one limit.
inline constexpr std::int64_t max_image_pixels = std::int64_t{64} << 20;

// Whether a decoder's width and height may be allocated: each side within
// 1..Lark::max_image_side and at most max_image_pixels in all.
bool IsImageSizeAllowed(std::int64_t width, std::int64_t height);

// Pictures up to this many pixels cost little whatever their data holds.
inline constexpr std::int64_t small_image_pixels = std::int64_t{1} << 16;

// Whether data that can fill at most `fillable` pixels may stand for a
// picture of width x height. A file cut short keeps its picture; a larger
// than small one whose data could not fill even half of it is damaged (or
// made to claim a size it does not hold) and is refused before anything is
// allocated.
bool IsDataEnoughForImage(std::int64_t fillable, std::int64_t width, std::int64_t height);

}  // namespace ImageLib
