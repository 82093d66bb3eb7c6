// The source of a memory image's blits: a view resolved to the memory image
// that holds its pixels, and readers of those pixels row by row, from the
// pixel array or from the palette form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/graphics/memory_image.h"
#include "framework/rect.h"

namespace Lark {

// The root of `image`'s view chain, with each view's offset added to
// `rect`; null when there is no image or the root is not a memory image.
[[nodiscard]] MemoryImage* ResolveSource(Image* image, Rect& rect);

// Pixels of the pixel array.
struct DirectPixels {
  const std::uint32_t* bits;
  std::size_t pitch;

  const std::uint32_t* Row(int x, int y) const {
    return bits + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x);
  }
  std::uint32_t operator()(const std::uint32_t* row, int i) const { return row[i]; }
};

// Pixels of the palette form: palette[index].
struct PalettePixels {
  const std::uint8_t* indices;
  const std::uint32_t* palette;
  std::size_t pitch;

  const std::uint8_t* Row(int x, int y) const {
    return indices + static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x);
  }
  std::uint32_t operator()(const std::uint8_t* row, int i) const { return palette[row[i]]; }
};

// Calls `draw` with the reader that suits the source's form. A source in
// palette form stays in it; nothing is called when the source has no pixels.
template <class Draw>
void WithSourcePixels(MemoryImage& source, Draw&& draw) {
  const auto pitch = static_cast<std::size_t>(source.GetWidth());
  if (source.mPalette && source.mPaletteIndices) {
    draw(PalettePixels{source.mPaletteIndices.get(), source.mPalette.get(), pitch});
  } else if (const std::uint32_t* bits = source.GetBits()) {
    draw(DirectPixels{bits, pitch});
  }
}

}  // namespace Lark
