#include "g/scale_nearest.h"

#include <cstring>

namespace nurax::g {

namespace {

template <int Bytes>
void scale_nearest(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                   const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height) {
  // 16.16 steps, truncated; each position is a running sum from half a
  // step (64-bit: the sum passes the last position once the loop is done).
  const std::int32_t step_x = (src_width << 16) / dst_width;
  const std::int32_t step_y = (src_height << 16) / dst_height;
  std::int64_t y = step_y / 2;
  for (std::int32_t i = 0; i < dst_height; ++i, y += step_y, dst += dst_pitch) {
    const std::uint8_t* row = src + std::ptrdiff_t{y >> 16} * src_pitch;
    std::uint8_t* out = dst;
    std::int64_t x = step_x / 2;
    for (std::int32_t j = 0; j < dst_width; ++j, x += step_x, out += Bytes) {
      std::memcpy(out, row + std::ptrdiff_t{x >> 16} * Bytes, Bytes);
    }
  }
}

}  // namespace

void scale_nearest_8(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                     const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                     std::uint32_t) {
  scale_nearest<1>(dst, dst_pitch, dst_width, dst_height, src, src_pitch, src_width, src_height);
}

void scale_nearest_16(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                      const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                      std::uint32_t) {
  scale_nearest<2>(dst, dst_pitch, dst_width, dst_height, src, src_pitch, src_width, src_height);
}

void scale_nearest_24(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                      const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                      std::uint32_t) {
  scale_nearest<3>(dst, dst_pitch, dst_width, dst_height, src, src_pitch, src_width, src_height);
}

void scale_nearest_32(std::uint8_t* dst, std::int32_t dst_pitch, std::int32_t dst_width, std::int32_t dst_height,
                      const std::uint8_t* src, std::int32_t src_pitch, std::int32_t src_width, std::int32_t src_height,
                      std::uint32_t) {
  scale_nearest<4>(dst, dst_pitch, dst_width, dst_height, src, src_pitch, src_width, src_height);
}

}  // namespace nurax::g
