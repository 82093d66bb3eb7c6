// The weighted mix of red, green and blue that the blends share.
#pragma once

#include <cstdint>

#include "g/pixel_types.h"

namespace nurax::g {

// Each of d's red, green and blue moved toward the same channel of s (a
// pixel already in D's layout) by a weight of 256: ((d * (256 - a)) >> 8) +
// ((s * a) >> 8), each product shifted on its own. The weights add up to
// 256, so the sum never passes the channel's maximum. d's other bits (alpha,
// ignored bits) are kept.
template <class D>
constexpr std::uint32_t blend_channels(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  std::uint32_t out = d & ~(D::red.mask() | D::green.mask() | D::blue.mask());
  for (const Channel ch : {D::red, D::green, D::blue}) {
    const std::uint32_t dv = (d >> ch.shift) & ch.max();
    const std::uint32_t sv = (s >> ch.shift) & ch.max();
    out |= (((dv * (256 - a)) >> 8) + ((sv * a) >> 8)) << ch.shift;
  }
  return out;
}

// The row loop of a blend from S into D: every source pixel goes through
// blend(old destination pixel, source pixel); keyed, source pixels equal to
// `key` on S's key bits (key holds only those) are left out.
template <class D, class S, bool Keyed, class Blend>
inline void blend_row(std::uint8_t* d, const std::uint8_t* s, std::int32_t width, std::uint32_t key,
                      const Blend& blend) {
  for (std::int32_t i = 0; i < width; ++i, d += D::bytes, s += S::bytes) {
    const std::uint32_t pixel = load_pixel<S>(s);
    if constexpr (Keyed) {
      if ((pixel & S::key_bits) == key) continue;
    }
    store_pixel<D>(d, blend(load_pixel<D>(d), pixel));
  }
}

}  // namespace nurax::g
