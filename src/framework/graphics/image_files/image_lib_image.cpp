/*
 * Guards picture sizes before memory is taken, and allocates the zeroed pixels.
 */
#include "framework/graphics/image_files/image_lib_image.h"

#include "framework/graphics/pixel_array.h"

namespace ImageLib {

bool IsImageSizeAllowed(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= Lark::max_image_side && height <= Lark::max_image_side &&
         width * height <= max_image_pixels;
}

// The sides are bounded before they are multiplied. A 300 x 300 picture has 90000 pixels, above
// the small limit, so its data must be able to fill 45000. A zero side passes here, but Allocate
// refuses it.
bool IsDataEnoughForImage(std::int64_t fillable, std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0 || width > Lark::max_image_side || height > Lark::max_image_side) return false;
  const std::int64_t pixels = width * height;
  return pixels <= small_image_pixels || fillable >= (pixels + 1) / 2;
}

bool Image::Allocate(int width, int height) {
  if (!IsImageSizeAllowed(width, height)) return false;
  mBits.reset(new std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(height)]());
  mWidth = width;
  mHeight = height;
  return true;
}

std::size_t Image::PixelCount() const { return static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight); }

}  // namespace ImageLib
