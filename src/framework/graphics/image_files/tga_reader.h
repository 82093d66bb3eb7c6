// The TGA reader: uncompressed 32-bit true-colour files stored bottom-up.
#pragma once

#include <memory>
#include <string>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib {

// Null when the file cannot be opened, its header is cut short, its pixel
// depth is not 32 or its size is not allowed. Data that ends early leaves
// the remaining pixels 0.
[[nodiscard]] std::unique_ptr<Image> GetTGAImage(const std::string& fileName);

}  // namespace ImageLib
