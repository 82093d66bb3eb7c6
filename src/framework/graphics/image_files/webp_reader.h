// The WebP reader (libwebp): still images into 0xAARRGGBB pixels.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// Null when the file cannot be read whole or decoded, or its size is not
// allowed.
[[nodiscard]] std::unique_ptr<Image> GetWebPImage(const std::string& fileName);

}  // namespace ImageLib
