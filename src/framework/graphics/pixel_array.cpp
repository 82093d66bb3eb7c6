/*
 * Sizes and allocates an image's pixel words; AllocatePixels goes through CheckedPixelCount, so
 * bad sides throw before any memory is requested.
 */
#include "framework/graphics/pixel_array.h"

#include <new>

#include "foundation/exception.h"
#include "framework/graphics/image_log.h"

namespace Lark {

std::size_t CheckedPixelCount(int width, int height) {
  if (width < 0 || height < 0 || width > max_image_side || height > max_image_side) {
    image_error_log.message() << "cannot allocate the pixels of a " << width << " x " << height << " image";
    nurax::throw_located<std::bad_alloc>(NURAX_HERE);
  }
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

std::unique_ptr<std::uint32_t[]> AllocatePixels(int width, int height) {
  const std::size_t count = CheckedPixelCount(width, height);
  // A side of 0 passes the check and gives count 0, leaving an array of just the guard.
  auto bits = std::make_unique_for_overwrite<std::uint32_t[]>(count + 1);
  bits[count] = pixel_guard;
  return bits;
}

}  // namespace Lark
