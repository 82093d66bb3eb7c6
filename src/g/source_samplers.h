// The source samplers of the filtered resampling kernels: each reads the
// one, two or four source pixels of a sample at a 16.16 position and hands
// them to a colour collector. The edge rule of each axis says what the +1
// neighbour of the last column (row) is.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace nurax::g {

enum class Edge {
  clamp,   // the edge pixel is its own neighbour
  repeat,  // the neighbour of the last pixel is the first
};

// The +1 neighbour of index k among n.
template <Edge Rule>
constexpr std::int32_t next_index(std::int32_t k, std::int32_t n) {
  if constexpr (Rule == Edge::repeat) {
    return k + 1 == n ? 0 : k + 1;
  } else {
    // The kernels' footprints keep k + 1 inside; the bound keeps every read
    // inside the source whatever the positions.
    return std::min(k + 1, n - 1);
  }
}

template <class Fmt, Edge EdgeX, Edge EdgeY>
class SourceSampler {
 public:
  SourceSampler(const std::uint8_t* src, std::int32_t pitch, std::int32_t width, std::int32_t height)
      : src_(src), pitch_(pitch), width_(width), height_(height) {}

  // Pixel (X >> 16, Y >> 16).
  template <class Collector>
  void sample_point(std::int32_t X, std::int32_t Y, Collector& collector) const {
    collector.add(at(X >> 16, Y >> 16));
  }

  // The pixel and its right neighbour, weighted by the fraction of X.
  template <class Collector>
  void sample_linear_x(std::int32_t X, std::int32_t Y, Collector& collector) const {
    const std::int32_t x = X >> 16, y = Y >> 16;
    collector.add_linear(at(x, y), at(next_index<EdgeX>(x, width_), y), X & 0xFFFF);
  }

  // The pixel and the one below it, weighted by the fraction of Y.
  template <class Collector>
  void sample_linear_y(std::int32_t X, std::int32_t Y, Collector& collector) const {
    const std::int32_t x = X >> 16, y = Y >> 16;
    collector.add_linear(at(x, y), at(x, next_index<EdgeY>(y, height_)), Y & 0xFFFF);
  }

  // The 2 x 2 block at the position, weighted by both fractions.
  template <class Collector>
  void sample_bilinear(std::int32_t X, std::int32_t Y, Collector& collector) const {
    const std::int32_t x = X >> 16, y = Y >> 16;
    const std::int32_t x1 = next_index<EdgeX>(x, width_), y1 = next_index<EdgeY>(y, height_);
    collector.add_bilinear(at(x, y), at(x1, y), at(x, y1), at(x1, y1), X & 0xFFFF, Y & 0xFFFF);
  }

  const std::uint8_t* at(std::int32_t x, std::int32_t y) const {
    return src_ + std::ptrdiff_t{y} * pitch_ + std::ptrdiff_t{x} * Fmt::bytes;
  }

 private:
  const std::uint8_t* src_;
  std::int32_t pitch_;
  std::int32_t width_;
  std::int32_t height_;
};

}  // namespace nurax::g
