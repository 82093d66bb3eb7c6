// The one triangle filler behind the filler table's entries: a 16.16 scan
// converter with the top-left rule, templated on the texture sampler, the
// pixel's colour operation and the destination group's store.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "framework/swtri/sw_tri_colour_ops.h"
#include "framework/swtri/sw_tri_records.h"
#include "framework/swtri/sw_tri_samplers.h"
#include "framework/swtri/sw_tri_stores.h"

namespace Lark::swtri {

__extension__ typedef __int128 Int128;

// (a * b) >> shift, arithmetic, from a 128-bit product: slopes of steep or
// thin triangles overflow 64 bits on the way, though not in the result.
inline std::int64_t MulShift(std::int64_t a, std::int64_t b, int shift) {
  return static_cast<std::int64_t>((static_cast<Int128>(a) * b) >> shift);
}

// The first pixel centre at or after a 16.16 coordinate.
constexpr std::int64_t CeilFixed(std::int64_t value) { return (value + 0xFFFF) >> 16; }

// A vertex as the scan converter walks it: position and n values, 16.16.
template <std::size_t n>
struct ScanVertex {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::array<std::int64_t, n> values{};
};

// Walks the rows of a triangle ordered top to bottom and calls
// span(row, first, end, start, step) for the columns [first, end) of each
// row that covers any: pixel centres on the top and left edges are in, those
// on the bottom and right edges out. `start` holds the values at the first
// pixel and `step` what each further pixel adds, both modulo 2^32.
template <std::size_t n, class Span>
void ScanTriangle(const ScanVertex<n>& p0, const ScanVertex<n>& p1, const ScanVertex<n>& p2, Span&& span) {
  const std::int64_t firstRow = CeilFixed(p0.y);
  const std::int64_t midRow = CeilFixed(p1.y);
  const std::int64_t endRow = CeilFixed(p2.y);
  if (firstRow == endRow) return;
  constexpr std::int64_t one48 = std::int64_t{1} << 48;

  // The long edge p0-p2, and its x at the middle vertex's row.
  const std::int64_t inverse = one48 / (p2.y - p0.y);
  const std::int64_t dx = MulShift(p2.x - p0.x, inverse, 32);
  const std::int64_t upper = p1.y - p0.y;
  const std::int64_t xm = p0.x + MulShift(dx, upper, 16);
  if (xm == p1.x) return;
  const bool longLeft = xm < p1.x;
  const std::int64_t inverseWidth = one48 / (p1.x - xm);

  const std::int64_t pre = (firstRow << 16) - p0.y;
  std::int64_t xL = p0.x + MulShift(dx, pre, 16);
  std::array<std::int64_t, n> dV{};
  std::array<std::int64_t, n> gradient{};
  std::array<std::int64_t, n> vL{};
  std::array<std::uint32_t, n> step{};
  for (std::size_t i = 0; i < n; ++i) {
    dV[i] = MulShift(p2.values[i] - p0.values[i], inverse, 32);
    gradient[i] = MulShift(p1.values[i] - (p0.values[i] + MulShift(dV[i], upper, 16)), inverseWidth, 32);
    vL[i] = p0.values[i] + MulShift(dV[i], pre, 16);
    step[i] = static_cast<std::uint32_t>(gradient[i]);
  }

  // The edges' rounding drifts by less than a pixel; spans are held to the
  // triangle's own columns, so no pixel outside it is ever written.
  const std::int64_t minColumn = CeilFixed(std::min({p0.x, p1.x, p2.x}));
  const std::int64_t endColumn = CeilFixed(std::max({p0.x, p1.x, p2.x}));

  auto walk = [&](std::int64_t fromRow, std::int64_t toRow, std::int64_t xS, std::int64_t sx) {
    for (std::int64_t row = fromRow; row < toRow; ++row) {
      const std::int64_t left = longLeft ? xL : xS;
      const std::int64_t right = longLeft ? xS : xL;
      const std::int64_t first = std::max(CeilFixed(left), minColumn);
      const std::int64_t end = std::min(CeilFixed(right), endColumn);
      if (end > first) {
        // Measured from the long edge, so negative when it is on the right.
        const std::int64_t distance = first * 65536 - xL;
        std::array<std::uint32_t, n> start{};
        for (std::size_t i = 0; i < n; ++i) {
          start[i] = static_cast<std::uint32_t>(vL[i] + MulShift(gradient[i], distance, 16));
        }
        span(row, first, end, start, step);
      }
      xL += dx;
      for (std::size_t i = 0; i < n; ++i) vL[i] += dV[i];
      xS += sx;
    }
  };
  if (midRow != firstRow) {
    const std::int64_t sx = MulShift(p1.x - p0.x, one48 / (p1.y - p0.y), 32);
    walk(firstRow, midRow, p0.x + MulShift(sx, pre, 16), sx);
  }
  if (endRow != midRow) {
    const std::int64_t sx = MulShift(p2.x - p1.x, one48 / (p2.y - p1.y), 32);
    walk(midRow, endRow, p1.x + MulShift(sx, midRow * 65536 - p1.y, 16), sx);
  }
}

// The three records by y, top first; equal ys keep their order.
inline std::array<SWTriFixedVertex, 3> SortByY(const SWTriFixedVertex* vertices) {
  std::array<SWTriFixedVertex, 3> p{vertices[0], vertices[1], vertices[2]};
  if (p[0].y > p[1].y) std::swap(p[0], p[1]);
  if (p[1].y > p[2].y) std::swap(p[1], p[2]);
  if (p[0].y > p[1].y) std::swap(p[0], p[1]);
  return p;
}

template <class Layout>
ScanVertex<Layout::count> ScanVertexOf(const SWTriFixedVertex& vertex) {
  ScanVertex<Layout::count> scan{vertex.x, vertex.y, {}};
  if constexpr (Layout::has_texture) {
    scan.values[Layout::u] = vertex.u;
    scan.values[Layout::v] = vertex.v;
  }
  if constexpr (Layout::has_shade) {
    scan.values[Layout::a] = vertex.a;
    scan.values[Layout::r] = vertex.r;
    scan.values[Layout::g] = vertex.g;
    scan.values[Layout::b] = vertex.b;
  }
  return scan;
}

// A filler of the table (SWTriFiller). The mode is fixed by the three types,
// so the span loop tests nothing but the pixel's own values.
template <class Sampler, class ColourOp, class Store>
void SWTriFill(const SWTriFixedVertex* vertices, void* destBits, std::uint32_t pitch, const SWTriTexture* texture,
               const SWTriColor* color) {
  using Layout = ValueLayout<Sampler::textured, ColourOp::shaded>;
  using Pixel = typename Store::Pixel;
  std::array<SWTriFixedVertex, 3> p = SortByY(vertices);
  const ColourOp op(color);
  op.ScaleVertices(p);
  const Sampler sampler(texture);
  ScanTriangle(
      ScanVertexOf<Layout>(p[0]), ScanVertexOf<Layout>(p[1]), ScanVertexOf<Layout>(p[2]),
      [&](std::int64_t row, std::int64_t first, std::int64_t end, std::array<std::uint32_t, Layout::count> values,
          const std::array<std::uint32_t, Layout::count>& step) {
        Pixel* pixel = RowOf<Pixel>(destBits, pitch, row) + first;
        for (std::int64_t column = first; column < end; ++column, ++pixel) {
          op.template Shade<Store, Layout>(*pixel, sampler, values);
          for (std::size_t i = 0; i < Layout::count; ++i) values[i] += step[i];
        }
      });
}

}  // namespace Lark::swtri
