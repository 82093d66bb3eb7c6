// The JPEG writer (libjpeg): the image's colours without alpha.
#pragma once

#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// Writes the file on disk at quality 0..100; false when it cannot be
// created, the image has no pixels, or libjpeg fails (what was written
// stays).
[[nodiscard]] bool WriteJPEGImage(const std::string& fileName, const Image& image, int quality);

}  // namespace ImageLib
