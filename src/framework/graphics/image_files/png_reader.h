// The PNG reader (libpng): every colour type and depth becomes 8-bit
// 0xAARRGGBB pixels; interlaced files are read whole.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// Null when the file cannot be opened or decoded, or its size is not allowed.
[[nodiscard]] std::unique_ptr<Image> GetPNGImage(const std::string& fileName);

}  // namespace ImageLib
