// The PNG writer (libpng): 8-bit RGBA with the image's alpha.
#pragma once

#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// Writes the file on disk; false when it cannot be created, the image has
// no pixels, or libpng fails (what was written stays).
[[nodiscard]] bool WritePNGImage(const std::string& fileName, const Image& image);

}  // namespace ImageLib
