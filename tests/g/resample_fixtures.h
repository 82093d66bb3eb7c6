// Images given as lists of pixel values, for the resampling tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "g/image_fixtures.h"

namespace nurax::g::test {

// A width x height image whose pixels, row by row, are `pixels` (raw values
// of the format).
inline std::unique_ptr<ImageRow> image_of(std::int32_t width, std::int32_t height, const PelFmt& format,
                                          const std::vector<std::uint32_t>& pixels) {
  auto image = make_image(width, height, format);
  for (std::int32_t i = 0; i < width * height; ++i) {
    write_raw(*image, i % width, i / width, pixels[static_cast<std::size_t>(i)]);
  }
  return image;
}

inline std::vector<std::uint32_t> pixels_of(ImageRow& image) {
  std::vector<std::uint32_t> pixels;
  for (std::int32_t y = 0; y < image.height(); ++y) {
    for (std::int32_t x = 0; x < image.width(); ++x) pixels.push_back(read_raw(image, x, y));
  }
  return pixels;
}

// Grey levels as Rgbx8888 pixels, and back.
inline std::vector<std::uint32_t> greys(const std::vector<std::uint32_t>& levels) {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t level : levels) pixels.push_back(level * 0x010101u);
  return pixels;
}

inline std::vector<std::uint32_t> levels_of(ImageRow& image) {
  std::vector<std::uint32_t> levels;
  for (std::uint32_t pixel : pixels_of(image)) levels.push_back(pixel & 0xFF);
  return levels;
}

}  // namespace nurax::g::test
