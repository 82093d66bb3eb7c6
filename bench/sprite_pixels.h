// The sprite the renderer benchmarks draw: a soft disc, opaque in the middle
// and fading to transparent, in 32-bit ARGB.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<std::uint32_t> SoftDiscPixels(int side) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side * side));
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int dx = x - side / 2;
      const int dy = y - side / 2;
      const int alpha = std::max(0, 255 - (dx * dx + dy * dy) * 255 / (side * side / 4));
      pixels[static_cast<std::size_t>(y * side + x)] = (static_cast<std::uint32_t>(alpha) << 24) | 0x40C0FF;
    }
  }
  return pixels;
}
