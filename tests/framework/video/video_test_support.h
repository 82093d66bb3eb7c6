// What the video image tests share: clips of flat grey frames whose luma
// tells which frame an image shows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "framework/video/clip_encoder.h"
#include "platform/theora/yuv_tables.h"

namespace nurax::test {

// Frame i of a grey clip has luma 20 + 12 i (at most 18 frames).
inline std::uint8_t grey_luma(int frame) { return static_cast<std::uint8_t>(20 + 12 * frame); }

inline std::vector<YuvPicture> grey_pictures(int count, int width = 32, int height = 32) {
  std::vector<YuvPicture> pictures;
  for (int i = 0; i < count; ++i) pictures.push_back(flat_picture(width, height, grey_luma(i)));
  return pictures;
}

// The frame whose grey the channel value (0..255) shows, or -1.
inline int grey_frame(int value, int frames = 18) {
  for (int i = 0; i < frames; ++i) {
    if (std::abs(value - platform::yuv_tables().clamp(grey_luma(i))) <= 4) return i;
  }
  return -1;
}

inline std::uint32_t pixel_at(Lark::MemoryImage& image, int x, int y) {
  return image.GetBits()[y * image.GetWidth() + x];
}

inline int red_of(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
inline int green_of(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
inline int blue_of(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
inline int alpha_of(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }

// The frame a grey image shows at its centre, or -1.
inline int shown_frame(Lark::MemoryImage& image) {
  return grey_frame(red_of(pixel_at(image, image.GetWidth() / 2, image.GetHeight() / 2)));
}

}  // namespace nurax::test
