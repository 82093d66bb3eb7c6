// The pixel arrays of memory images: width x height words 0xAARRGGBB and,
// after the last pixel, a guard word that shows an overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Lark {

inline constexpr std::uint32_t pixel_guard = 0x4BEEFADE;
// Larger sides are refused before anything is allocated: 16384 x 16384
// words is the largest array, and its byte count fits 32 bits.
inline constexpr int max_image_side = 16384;

// width x height; a side below 0 or above max_image_side is logged and
// fails as an allocation does (std::bad_alloc).
std::size_t CheckedPixelCount(int width, int height);
// An array of width x height + 1 words whose last word is the guard; the
// pixels are not initialised. Fails as CheckedPixelCount does.
std::unique_ptr<std::uint32_t[]> AllocatePixels(int width, int height);

}  // namespace Lark
