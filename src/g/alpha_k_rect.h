// The constant-alpha blend runs: every source pixel mixed into the
// destination with one weight k of 256. One run per destination type and
// source type or paletted source, unkeyed and keyed.
#pragma once

#include <cstdint>
#include <type_traits>

#include "g/blend_channels.h"
#include "g/image.h"
#include "g/palette.h"
#include "g/pixel_convert.h"
#include "g/transfer.h"

namespace nurax::g {

// The weight is the source's share out of 256.
inline constexpr std::uint32_t alpha_k_max = 256;

// Same-type Rgbx8888 and Rgb565 pairs keep their own arithmetic at every
// weight, 255 included; every other pair writes the copy's pixel at 255.
template <class D, class S>
inline constexpr bool alpha_k_mixes_only = std::is_same_v<D, S>&& std::is_same_v<D, Rgbx8888>;
template <class D, class S>
inline constexpr bool alpha_k_floors = std::is_same_v<D, S>&& std::is_same_v<D, Rgb565>;

// The source pixel p of S mixed into the destination pixel d of D with the
// weight k (0 to 256). The destination keeps its alpha and ignored bits,
// except at k = 255 where the standard pairs write what the copy writes.
template <class D, class S>
constexpr std::uint32_t alpha_k_pixel(std::uint32_t d, std::uint32_t p, std::uint32_t k) {
  if constexpr (alpha_k_floors<D, S>) {
    // d + ((s - d) * k >> 8), signed, the shift flooring.
    std::uint32_t out = d & ~(D::red.mask() | D::green.mask() | D::blue.mask());
    for (const Channel ch : {D::red, D::green, D::blue}) {
      const auto dv = static_cast<std::int32_t>((d >> ch.shift) & ch.max());
      const auto sv = static_cast<std::int32_t>((p >> ch.shift) & ch.max());
      const std::int32_t mixed = dv + (((sv - dv) * static_cast<std::int32_t>(k)) >> 8);
      out |= static_cast<std::uint32_t>(mixed) << ch.shift;
    }
    return out;
  } else if constexpr (alpha_k_mixes_only<D, S>) {
    return blend_channels<D>(d, p, k);
  } else {
    if (k == 0) return d;
    if (k == 255) return copy_pixel<D, S>(d, p);
    return blend_channels<D>(d, convert_channels<D, S>(0, p), k);
  }
}

template <class D, class S, bool Keyed>
void alpha_k_rect_as(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect,
                     std::uint32_t k) {
  const std::uint32_t key = source.color_key() & S::key_bits;
  run_transfer(destination, source, clip_transfer(destination.bounds(), x, y, source.bounds(), source_rect),
               [key, k](std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
                 blend_row<D, S, Keyed>(d, s, width, key, [k](std::uint32_t old, std::uint32_t p) {
                   return alpha_k_pixel<D, S>(old, p, k);
                 });
               });
}

// Blends source_rect of source (pixels of S) at (x, y) of destination
// (pixels of D) with the weight k.
template <class D, class S>
void alpha_k_rect(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect,
                  std::uint32_t k) {
  alpha_k_rect_as<D, S, false>(destination, x, y, source, source_rect, k);
}

// The same, leaving out source pixels equal to the source's colour key.
template <class D, class S>
void alpha_k_rect_keyed(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect,
                        std::uint32_t k) {
  alpha_k_rect_as<D, S, true>(destination, x, y, source, source_rect, k);
}

// A paletted source (one index byte per pixel) blended into D through its
// entries converted to D, as the same-type pair of D. Keyed, an index equal
// to the whole key value is left out.
template <class D>
void alpha_k_palette_rect(Image& destination, std::int32_t x, std::int32_t y, Image& source, const Rect& source_rect,
                          std::uint32_t k) {
  const std::uint8_t* entries = source.format().palette()->converted(D::id);
  const bool keyed = source.has_color_key();
  const std::uint32_t key = source.color_key();
  run_transfer(destination, source, clip_transfer(destination.bounds(), x, y, source.bounds(), source_rect),
               [=](std::uint8_t* d, const std::uint8_t* s, std::int32_t width) {
                 for (std::int32_t i = 0; i < width; ++i, d += D::bytes) {
                   const std::uint32_t index = s[i];
                   if (keyed && index == key) continue;
                   const std::uint32_t entry = load_pixel<D>(entries + index * D::bytes);
                   store_pixel<D>(d, alpha_k_pixel<D, D>(load_pixel<D>(d), entry, k));
                 }
               });
}

}  // namespace nurax::g
