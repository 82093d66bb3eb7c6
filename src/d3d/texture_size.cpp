/*
 * Adjusts the requested width and height in place. Each step works on the result of the one
 * before, so clamping, rounding, squaring and halving must keep this order.
 */
#include "d3d/texture_size.h"

#include <algorithm>

namespace nurax::g::d3d {

using namespace platform;

namespace {

constexpr std::uint32_t empty_side = 4;

// The power of two for a side: doubles while below the side and within the
// maximum (a side of 1 stays 1).
std::uint32_t power_of_two(std::uint32_t side, std::uint32_t maximum) {
  // For side 300 and maximum 4096, p doubles from 1 to 512 and stops. Comparing with half the
  // maximum also keeps the multiplication from overflowing.
  std::uint32_t p = 1;
  while (p < side && p <= maximum / 2) p *= 2;
  return p;
}

}  // namespace

void fit_texture_size(const D3DCAPS9& caps, std::uint32_t& width, std::uint32_t& height) {
  if (width == 0) width = empty_side;
  if (height == 0) height = empty_side;
  width = std::min(width, caps.MaxTextureWidth);
  height = std::min(height, caps.MaxTextureHeight);
  if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0) {
    width = power_of_two(width, caps.MaxTextureWidth);
    height = power_of_two(height, caps.MaxTextureHeight);
  }
  if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
    if (width <= height) {
      width = height;
    } else if (width <= caps.MaxTextureHeight) {
      height = width;
    } else {
      // The height cannot grow to this width, so the width shrinks.
      width = height;
    }
  }
  const std::uint32_t ratio = caps.MaxTextureAspectRatio;
  // With ratio 8, 4096 by 256 gives 16, so the width halves once to 2048.
  if (ratio > 1) {
    while (height != 0 && width / height > ratio) width /= 2;
    while (width != 0 && height / width > ratio) height /= 2;
  }
}

}  // namespace nurax::g::d3d
