// Conversion of one pixel between the eight pixel types, in the two forms
// the library uses: the in-place form of the copy (written over an existing
// pixel) and the value form (a fresh value).
#pragma once

#include <cstdint>
#include <type_traits>

#include "g/channel_tables.h"
#include "g/pel_fmt_id.h"
#include "g/pixel_types.h"

namespace nurax::g {

// Source channel From of a pixel, moved into place as channel To.
template <Channel To, Channel From>
constexpr std::uint32_t move_channel(std::uint32_t pixel) {
  return convert_channel<From.bits, To.bits>((pixel >> From.shift) & From.max()) << To.shift;
}

// Each channel of D from the same channel of S; D's alpha from S's alpha, or
// all ones when S has none. D's ignored bits come from `dst_old`.
template <class D, class S>
constexpr std::uint32_t convert_channels(std::uint32_t dst_old, std::uint32_t src) {
  std::uint32_t out = (dst_old & D::ignored_bits) | move_channel<D::red, S::red>(src) |
                      move_channel<D::green, S::green>(src) | move_channel<D::blue, S::blue>(src);
  if constexpr (has_alpha<D>) {
    if constexpr (has_alpha<S>) {
      out |= move_channel<D::alpha, S::alpha>(src);
    } else {
      out |= D::alpha.mask();
    }
  }
  return out;
}

// Pairs the copy moves whole, ignored bits included: the same type, and
// Rgba8888 into Rgbx8888 (whose top byte takes the alpha).
template <class D, class S>
inline constexpr bool copies_whole = std::is_same_v<D, S> ||
                                     (std::is_same_v<D, Rgbx8888> && std::is_same_v<S, Rgba8888>);

// The pixel the copy writes over `dst_old` for the source pixel `src`.
template <class D, class S>
constexpr std::uint32_t copy_pixel(std::uint32_t dst_old, std::uint32_t src) {
  if constexpr (copies_whole<D, S>) {
    return src;
  } else {
    return convert_channels<D, S>(dst_old, src);
  }
}

// Whether copy_pixel reads the old destination pixel.
template <class D, class S>
inline constexpr bool copy_keeps_bits = !copies_whole<D, S> && D::ignored_bits != 0;

// The value form: a fresh pixel of D for the pixel `src` of S (its bytes
// only), ignored bits 0. The same type passes unchanged, except that
// Rgbx8888 clears its top byte.
template <class D, class S>
constexpr std::uint32_t convert_value(std::uint32_t src) {
  src &= bytes_mask<S::bytes>;
  if constexpr (std::is_same_v<D, S>) {
    return std::is_same_v<D, Rgbx8888> ? src & 0x00FFFFFFu : src;
  } else {
    return convert_channels<D, S>(0, src);
  }
}

// The value form chosen at run time; 0 when either id has no pixel type.
std::uint32_t convert_value(PelFmtId from, PelFmtId to, std::uint32_t value);

}  // namespace nurax::g
