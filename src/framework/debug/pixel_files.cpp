/*
 * Both writers first copy the caller's pixels into an ImageLib image, then hand it to the encoder
 * for the format; a failed copy stops before any encoder is called.
 */
#include "framework/debug/pixel_files.h"

#include <algorithm>

#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/jpeg_writer.h"
#include "framework/graphics/image_files/png_writer.h"

namespace Lark {

namespace {

// A copy the writers take; false for an empty or oversized picture.
bool Copy(ImageLib::Image& image, const std::uint32_t* pixels, int width, int height) {
  // Allocate must succeed before the copy: it provides the buffer, and PixelCount tells how many
  // pixels are read from the caller's array.
  if (pixels == nullptr || !image.Allocate(width, height)) return false;
  std::copy(pixels, pixels + image.PixelCount(), image.mBits.get());
  return true;
}

}  // namespace

bool WritePixelsAsPNG(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  ImageLib::Image image;
  return Copy(image, pixels, width, height) && ImageLib::WritePNGImage(path, image);
}

bool WritePixelsAsJPEG(const std::string& path, const std::uint32_t* pixels, int width, int height, int quality) {
  ImageLib::Image image;
  return Copy(image, pixels, width, height) && ImageLib::WriteJPEGImage(path, image, quality);
}

}  // namespace Lark
