// Shared by the raster benchmarks: the formats compared with pixman and
// images of random pixels.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <memory>
#include <random>

#include "g/image_row.h"
#include "g/pixel_types.h"

namespace nurax::bench {

// One of our pixel formats and pixman's format for the same layout.
struct Format {
  const char* name;
  g::PelFmtId id;
  pixman_format_code_t pixman;
};

inline const Format rgba8888{"Rgba8888", g::Rgba8888::id, PIXMAN_a8r8g8b8};
inline const Format rgbx8888{"Rgbx8888", g::Rgbx8888::id, PIXMAN_x8r8g8b8};
inline const Format rgb888{"Rgb888", g::Rgb888::id, PIXMAN_r8g8b8};
inline const Format rgb565{"Rgb565", g::Rgb565::id, PIXMAN_r5g6b5};
inline const Format rgba5551{"Rgba5551", g::Rgba5551::id, PIXMAN_a1r5g5b5};
inline const Format rgba4444{"Rgba4444", g::Rgba4444::id, PIXMAN_a4r4g4b4};

struct Size {
  int width, height;
};

// An image of random pixels, the same for the same seed.
inline std::unique_ptr<g::ImageRow> random_image(const Format& format, const Size& size, unsigned seed) {
  auto image = std::make_unique<g::ImageRow>();
  image->reallocate(size.width, size.height, g::PelFmt(format.id));
  std::mt19937 random(seed);
  const std::size_t bytes = static_cast<std::size_t>(image->pitch()) * static_cast<std::size_t>(size.height);
  for (std::size_t i = 0; i < bytes; ++i) image->bits()[i] = static_cast<std::uint8_t>(random());
  return image;
}

}  // namespace nurax::bench
