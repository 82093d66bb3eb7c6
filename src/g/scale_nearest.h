// Nearest-neighbour scaling of raw pixel rows, one kernel per pixel size.
// Every destination pixel takes the source pixel under its centre, all of
// its bytes unchanged (ignored bits, alpha and palette indexes included).
#pragma once

#include <cstdint>

#include "g/resample_kernel.h"

namespace nurax::g {

// The kernels, by bytes per pixel; each is a ResampleKernel.
void scale_nearest_8(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                     const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                     std::uint32_t key);
void scale_nearest_16(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                      const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                      std::uint32_t key);
void scale_nearest_24(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                      const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                      std::uint32_t key);
void scale_nearest_32(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                      const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                      std::uint32_t key);

}  // namespace nurax::g
