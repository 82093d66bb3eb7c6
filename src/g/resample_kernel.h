// The signature every resampling kernel shares.
#pragma once

#include <cstdint>

namespace nurax::g {

// Destination (first pixel, pitch in bytes, width, height), source
// (likewise, read only) and the colour key as a pixel value of the format,
// which only the keyed kernels use. Destination sides are at least 1,
// source sides from 1 to 32767; the two areas do not overlap.
using ResampleKernel = void (*)(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width,
                                std::int32_t dst_height, const std::uint8_t* src, std::int32_t src_pitch,
                                std::int32_t src_width, std::int32_t src_height, std::uint32_t key);

// The largest source side the kernels' 16.16 arithmetic holds.
inline constexpr std::int32_t max_resample_side = 32767;

}  // namespace nurax::g
