// Small memory images for the drawing tests, made from lists of pixels
// 0xAARRGGBB and read back as such.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/memory_image.h"

namespace Lark::test {

// Unregistered; the alpha flags follow the pixels.
inline std::unique_ptr<MemoryImage> ImageOf(int width, int height, const std::vector<std::uint32_t>& pixels) {
  auto image = std::make_unique<MemoryImage>(nullptr);
  image->SetBits(pixels.data(), width, height, true);
  return image;
}

inline std::unique_ptr<MemoryImage> Filled(int width, int height, std::uint32_t pixel) {
  return ImageOf(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), pixel));
}

inline std::vector<std::uint32_t> Pixels(MemoryImage& image) {
  const std::uint32_t* bits = image.GetBits();
  return std::vector<std::uint32_t>(bits, bits + image.GetWidth() * image.GetHeight());
}

inline std::uint32_t PixelAt(MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

}  // namespace Lark::test
