// The draw runs: a source with alpha laid over the destination, each pixel
// blended by its own alpha. One run per destination type and source type
// with alpha, unkeyed and keyed.
#pragma once

#include <cstdint>

#include "g/blend_channels.h"
#include "g/channel_tables.h"
#include "g/image.h"
#include "g/pixel_convert.h"
#include "g/transfer.h"

namespace nurax::g {

// The source pixel p of S (which has alpha) over the destination pixel d of
// D. Alpha 0 keeps d; full alpha writes p as the copy does; between, the
// colour mixes by the alpha on the 0-255 scale, and d keeps its alpha and
// ignored bits.
template <class D, class S>
constexpr std::uint32_t draw_pixel(std::uint32_t d, std::uint32_t p) {
  static_assert(has_alpha<S>, "sources without alpha are copied");
  const std::uint32_t a = convert_channel<S::alpha.bits, 8>((p >> S::alpha.shift) & S::alpha.max());
  if (a == 0) return d;
  if (a == 255) return copy_pixel<D, S>(d, p);
  return blend_channels<D>(d, convert_channels<D, S>(0, p), a);
}

template <class D, class S, bool Keyed>
void draw_rect_as(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  const std::uint32_t key = source.color_key() & S::key_bits;
  run_transfer(destination, source, clip_transfer(destination.bounds(), x, y, source.bounds(), source_rect),
               [key](std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
                 blend_row<D, S, Keyed>(d, s, width, key,
                                        [](std::uint32_t old, std::uint32_t p) { return draw_pixel<D, S>(old, p); });
               });
}

// Draws source_rect of source (pixels of S, with alpha) at (x, y) of
// destination (pixels of D).
template <class D, class S>
void draw_rect(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  draw_rect_as<D, S, false>(destination, x, y, source, source_rect);
}

// The same, leaving out source pixels equal to the source's colour key on
// all of their bits, alpha included.
template <class D, class S>
void draw_rect_keyed(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  draw_rect_as<D, S, true>(destination, x, y, source, source_rect);
}

}  // namespace nurax::g
