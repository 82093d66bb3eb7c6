// The copy runs: one per destination and source pixel type, unkeyed and
// keyed, plus the palette copy and the index copy. They are shared by every
// operation that copies (assign, and the draw of sources without alpha).
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "g/image.h"
#include "g/palette.h"
#include "g/pixel_convert.h"
#include "g/rgb565_rows.h"
#include "g/transfer.h"

namespace nurax::g {

// One row of the copy from S into D. Keyed, source pixels equal to `key` on
// S's key bits are left out (key holds only those bits).
template <class D, class S, bool Keyed>
inline void copy_row(std::uint8_t* d, const std::uint8_t* s, std::int32_t width, std::uint32_t key) {
  if constexpr (!Keyed && copies_whole<D, S>) {
    // memmove: a copy within one image may overlap inside a row.
    std::memmove(d, s, static_cast<std::size_t>(width) * D::bytes);
  } else if constexpr (!Keyed && std::is_same_v<D, Rgb565> && S::bytes == 4) {
    // Only copies within one image overlap, and those share the type.
    static_assert(S::red.shift == 16 && S::green.shift == 8 && S::blue.shift == 0 && S::red.bits == 8);
    rgb565_from_8888_row(d, s, width);
  } else {
    for (std::int32_t i = 0; i < width; ++i, d += D::bytes, s += S::bytes) {
      const std::uint32_t pixel = load_pixel<S>(s);
      const std::uint32_t old = Keyed || copy_keeps_bits<D, S> ? load_pixel<D>(d) : 0;
      const std::uint32_t converted = copy_pixel<D, S>(old, pixel);
      if constexpr (Keyed) {
        // A key pixel writes back what was there: a select, not a branch,
        // so that the loop still runs in vector lanes.
        store_pixel<D>(d, (pixel & S::key_bits) == key ? old : converted);
      } else {
        store_pixel<D>(d, converted);
      }
    }
  }
}

template <class D, class S, bool Keyed>
void copy_rect_as(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  const std::uint32_t key = source.color_key() & S::key_bits;
  run_transfer(
      destination, source, clip_transfer(destination.bounds(), x, y, source.bounds(), source_rect),
      [key](std::uint8_t* d, const std::uint8_t* s, std::int32_t width) { copy_row<D, S, Keyed>(d, s, width, key); });
}

// Copies source_rect of source (pixels of S) to (x, y) of destination
// (pixels of D), converting every pixel.
template <class D, class S>
void copy_rect(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  copy_rect_as<D, S, false>(destination, x, y, source, source_rect);
}

// The same, leaving out source pixels equal to the source's colour key.
template <class D, class S>
void copy_rect_keyed(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  copy_rect_as<D, S, true>(destination, x, y, source, source_rect);
}

// A paletted source (one index byte per pixel) into D: each pixel receives
// its entry converted to D whole; keyed, the key index is left out.
template <class D>
void copy_palette_entries(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect) {
  const std::uint8_t* entries = source.format().palette()->converted(D::id);
  const bool keyed = source.has_color_key();
  const std::uint32_t key = source.color_key() & 0xFF;
  run_transfer(destination, source, clip_transfer(destination.bounds(), x, y, source.bounds(), source_rect),
               [=](std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
                 for (std::int32_t i = 0; i < width; ++i, d += D::bytes) {
                   const std::uint32_t index = s[i];
                   if (keyed && index == key) continue;
                   std::memcpy(d, entries + index * D::bytes, D::bytes);
                 }
               });
}

// Index bytes copied unchanged from an index source into an index image;
// neither palette is consulted. Keyed by the source's key.
void copy_indexes(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect);

// A copy into an index image (id 9 or paletted): the index copy from an
// index source; any other source leaves it untouched, since colours are
// never turned into indexes.
void copy_into_index_image(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect);

}  // namespace nurax::g
