// Whole rows narrowed into Rgb565 several pixels at a time, with the same
// bits as the pixel-by-pixel conversion.
#pragma once

#include <cstdint>

namespace nurax::g {

// Four-byte pixels with 8-bit red, green and blue at bits 16, 8 and 0 (the
// top byte ignored) into Rgb565, rounding each channel to nearest. The rows
// must not overlap.
void rgb565_from_8888_row(std::uint8_t* d, const std::uint8_t* s, std::int32_t width);

namespace detail {
// The loop that processors without the wider instructions run.
void rgb565_from_8888_row_generic(std::uint8_t* d, const std::uint8_t* s, std::int32_t width);
}  // namespace detail

}  // namespace nurax::g
