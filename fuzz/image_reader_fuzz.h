// Shared by the image readers' fuzz targets: each input is written to the
// process's file and read by one reader, whose image must hold its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"
#include "fuzz_input_file.h"

namespace nurax::fuzz {

using ImageReader = std::unique_ptr<ImageLib::Image> (*)(const std::string&);

inline int FuzzImageReader(ImageReader reader, const std::uint8_t* data, std::size_t size) {
  static const FuzzInputFile input;
  if (!input.Write(data, size)) return 0;
  const std::unique_ptr<ImageLib::Image> image = reader(input.path());
  if (image) {
    // Every pixel is there and readable.
    if (image->mBits == nullptr || !ImageLib::IsImageSizeAllowed(image->mWidth, image->mHeight)) std::abort();
    std::uint32_t sum = 0;
    for (std::size_t i = 0, count = image->PixelCount(); i < count; ++i) sum += image->mBits[i];
    volatile std::uint32_t sink = sum;
    (void)sink;
  }
  return 0;
}

}  // namespace nurax::fuzz
