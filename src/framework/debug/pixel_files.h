// 32-bit pixels (0xAARRGGBB, top row first) written as PNG or JPEG files
// through the image writers.
#pragma once

#include <cstdint>
#include <string>

namespace Lark {

// False, logged by the writer, when the file could not be written; also
// false for a null array or an empty size.
[[nodiscard]] bool WritePixelsAsPNG(const std::string& path, const std::uint32_t* pixels, int width, int height);
[[nodiscard]] bool WritePixelsAsJPEG(const std::string& path, const std::uint32_t* pixels, int width, int height,
                                     int quality);

}  // namespace Lark
