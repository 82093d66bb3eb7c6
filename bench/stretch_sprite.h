// The sprite the stretch benchmarks scale: random colours under a disc of
// alpha (transparent corners, an opaque middle and a translucent rim), so
// that rows hold runs of all three kinds, in 32-bit ARGB.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace nurax::bench {

inline std::vector<std::uint32_t> random_disc_sprite(int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::mt19937 random(7);
  const double rx = width / 2.0;
  const double ry = height / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double d = std::hypot((x - rx) / rx, (y - ry) / ry);
      const std::uint32_t alpha = d > 1 ? 0 : d < 0.8 ? 255 : static_cast<std::uint32_t>((1 - d) / 0.2 * 254);
      pixels[static_cast<std::size_t>(y * width + x)] = alpha << 24 | (random() & 0xFFFFFF);
    }
  }
  return pixels;
}

}  // namespace nurax::bench
