// The JPEG reader (libjpeg): grey and colour files become opaque 0xAARRGGBB
// pixels; CMYK files are refused.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// Null when the file cannot be opened or decoded, holds CMYK or another
// colour space than grey, YCbCr and RGB, or has a size not allowed. Data
// that ends early gives what libjpeg makes of it.
[[nodiscard]] std::unique_ptr<Image> GetJPEGImage(const std::string& fileName);

}  // namespace ImageLib
