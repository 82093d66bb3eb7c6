// How the triangle fillers store a pixel in each destination group: opaque,
// or blended by a weight k with a source term that the weight has already
// scaled. Colours are 0x00RRGGBB words with channels 0..255.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Lark::swtri {

// Row `row` of a destination whose rows are `pitch` bytes apart, the pitch
// cut down to whole pixels.
template <class Pixel>
Pixel* RowOf(void* bits, std::uint32_t pitch, std::int64_t row) {
  const std::uint32_t stride = pitch & ~static_cast<std::uint32_t>(sizeof(Pixel) - 1);
  return reinterpret_cast<Pixel*>(static_cast<std::byte*>(bits) + row * stride);
}

// 32-bit pixels that keep their alpha: the blend composites over the
// destination's own alpha.
struct Store8888 {
  using Pixel = std::uint32_t;
  // The untextured blend keeps the fractions of interpolated red and green.
  static constexpr bool keeps_vertex_fractions = true;

  static void Opaque(Pixel& d, std::uint32_t rgb) { d = 0xFF000000 | rgb; }

  static void Blend(Pixel& d, std::uint32_t k, std::uint32_t s) {
    const std::uint32_t da = d >> 24;
    const std::uint32_t q = 256 - (((256 - da) * (256 - k)) >> 8);
    if (q == 0) {
      d = 0;
      return;
    }
    // A premultiplied source can reach 256 over a transparent pixel; it
    // saturates instead of wrapping to 0.
    auto channel = [&](int shift) {
      const std::uint32_t dc = (d >> shift) & 0xFF;
      const std::uint32_t sc = (s >> shift) & 0xFF;
      return std::min((((dc * da) >> 8) * (256 - k) + sc * 256) / q, 255u) << shift;
    };
    d = (q - 1) << 24 | channel(16) | channel(8) | channel(0);
  }
};

// 32-bit pixels treated as opaque: the destination's alpha is never read and
// every stored pixel gets 0xFF.
struct Store888 {
  using Pixel = std::uint32_t;
  static constexpr bool keeps_vertex_fractions = false;

  static void Opaque(Pixel& d, std::uint32_t rgb) { d = 0xFF000000 | rgb; }

  // Each channel s + ((d * (255 - k)) >> 8); the sums stay below 256.
  static void Blend(Pixel& d, std::uint32_t k, std::uint32_t s) {
    const std::uint32_t f = 255 - k;
    const std::uint32_t redBlue = (d & 0x00FF00FF) * f;
    const std::uint32_t green = (d & 0x0000FF00) * f;
    d = 0xFF000000 | (s + (((redBlue & 0xFF00FF00) | (green & 0x00FF0000)) >> 8));
  }
};

// The two 16-bit layouts: colour words cut to their top bits, and the masks
// of the fields that share one product in the fade.
struct Layout565 {
  static constexpr std::uint32_t red_blue = 0xF81F;
  static constexpr std::uint32_t green = 0x07E0;
  static constexpr std::uint32_t Reduce(std::uint32_t c) {
    return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
  }
};

struct Layout555 {
  static constexpr std::uint32_t red_blue = 0x7C1F;
  static constexpr std::uint32_t green = 0x03E0;
  static constexpr std::uint32_t Reduce(std::uint32_t c) {
    return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
  }
};

// 16-bit pixels without alpha: the blend fades the destination by
// n = (255 - k) >> 3 thirty-seconds and adds the reduced source term; no
// field of the sum carries into the next.
template <class Layout>
struct Store16 {
  using Pixel = std::uint16_t;
  static constexpr bool keeps_vertex_fractions = false;

  static void Opaque(Pixel& d, std::uint32_t rgb) { d = static_cast<Pixel>(Layout::Reduce(rgb)); }

  static void Blend(Pixel& d, std::uint32_t k, std::uint32_t s) {
    const std::uint32_t n = (255 - k) >> 3;
    const std::uint32_t faded =
        ((((d & Layout::red_blue) * n) >> 5) & Layout::red_blue) | ((((d & Layout::green) * n) >> 5) & Layout::green);
    d = static_cast<Pixel>(faded + Layout::Reduce(s));
  }
};

using Store565 = Store16<Layout565>;
using Store555 = Store16<Layout555>;

}  // namespace Lark::swtri
