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
  // when a side is not within 1..Lark::max_image_side.
  [[nodiscard]] bool Allocate(int width, int height);
  std::size_t PixelCount() const;
  std::uint32_t* Row(int y) { return mBits.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth); }

  int mWidth = 0;
  int mHeight = 0;
  // A caller may take the array over (release) or lend one and release it
  // again before the image goes.
  std::unique_ptr<std::uint32_t[]> mBits;
};

// Whether a decoder's width and height may be allocated.
bool IsImageSizeAllowed(std::int64_t width, std::int64_t height);

}  // namespace ImageLib
