#include "g/scale_nearest.h"

#include <cstring>

namespace nurax::g {

namespace {

// A step of exactly two pixels starts at one and so takes every odd pixel:
// a fixed stride, which runs in vector lanes, for the halving of mip maps.
constexpr std::int32_t halving_step = 2 << 16;

template <int Bytes>
void take_odd_pixels(std::uint8_t* out, const std::uint8_t* row, std::int32_t width) {
  row += Bytes;
  for (std::int32_t j = 0; j < width; ++j, out += Bytes, row += 2 * Bytes) std::memcpy(out, row, Bytes);
}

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
    if (step_x == halving_step) {
      take_odd_pixels<Bytes>(dst, row, dst_width);
      continue;
    }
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
