/*
 * Replaces each pixel by the palette place of its colour. The colours met so far stay sorted by
 * value for a binary search, while their places follow first appearance: pixels 9, 4, 9 give
 * palette 9, 4 and indices 0, 1, 0.
 */
#include "framework/graphics/build_palette.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Lark {

namespace {
struct SortedColor {
  std::uint32_t value;
  std::uint8_t index;
};
}  // namespace

// palette needs room for 256 entries; an empty picture succeeds and writes nothing.
bool BuildPalette(const std::uint32_t* pixels, int width, int height, std::uint8_t* indices, std::uint32_t* palette) {
  if (width <= 0 || height <= 0) return true;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The colours met so far, ascending, each with its palette place.
  std::array<SortedColor, 256> sorted{};
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t value = pixels[i];
    SortedColor* const end = sorted.data() + used;
    SortedColor* at =
        std::lower_bound(sorted.data(), end, value, [](const SortedColor& c, std::uint32_t v) { return c.value < v; });
    if (at == end || at->value != value) {
      if (used == sorted.size()) return false;
      // Opens a gap at the sorted place; the check above leaves room for it.
      std::copy_backward(at, end, end + 1);
      at->value = value;
      at->index = static_cast<std::uint8_t>(used);
      palette[used] = value;
      ++used;
    }
    indices[i] = at->index;
  }
  return true;
}

}  // namespace Lark
