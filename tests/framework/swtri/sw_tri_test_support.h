// Helpers of the rasteriser tests: 16.16 records, single-pixel draws through
// one filler, and a table whose entries record what they are handed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/swtri/sw_tri_records.h"
#include "framework/swtri/sw_tri_table.h"

namespace Lark::test {

// A record at (x, y) pixels with colour and texel position in 16.16.
inline SWTriFixedVertex FixedAt(double x, double y, std::uint32_t argb = 0, std::int32_t u = 0, std::int32_t v = 0) {
  SWTriFixedVertex vertex;
  vertex.x = static_cast<std::int32_t>(x * 65536);
  vertex.y = static_cast<std::int32_t>(y * 65536);
  vertex.a = static_cast<std::int32_t>((argb >> 24) << 16);
  vertex.r = static_cast<std::int32_t>(((argb >> 16) & 0xFF) << 16);
  vertex.g = static_cast<std::int32_t>(((argb >> 8) & 0xFF) << 16);
  vertex.b = static_cast<std::int32_t>((argb & 0xFF) << 16);
  vertex.u = u;
  vertex.v = v;
  return vertex;
}

inline SWTriColor ColorRecord(std::int32_t alpha, std::int32_t red, std::int32_t green, std::int32_t blue) {
  return SWTriColor{alpha, red, green, blue};
}

// Runs `filler` on the triangle (0, 0), (1, 0), (0, 1), which covers pixel
// (0, 0) alone, with every vertex as `corner` (colour and texel position
// taken from it) and a 1 x 1 texture of `texel`.
template <class Pixel>
Pixel DrawOnePixel(SWTriFiller* filler, Pixel destination, std::uint32_t texel, const SWTriColor& color,
                   SWTriFixedVertex corner = {}) {
  std::array<SWTriFixedVertex, 3> vertices{corner, corner, corner};
  vertices[0].x = 0;
  vertices[0].y = 0;
  vertices[1].x = 65536;
  vertices[1].y = 0;
  vertices[2].x = 0;
  vertices[2].y = 65536;
  SWTriTexture texture;
  texture.bits = &texel;
  texture.width = 1;
  texture.height = 1;
  texture.texelCount = 1;
  Pixel pixel = destination;
  filler(vertices.data(), &pixel, sizeof(Pixel), &texture, &color);
  return pixel;
}

// One call to a table entry.
struct FillerCall {
  std::size_t index;
  std::array<SWTriFixedVertex, 3> vertices;
  SWTriTexture texture;
  SWTriColor color;
};

// Swaps the filler table for entries that record their calls, and puts the
// real table back afterwards.
class RecordingTable : public ::testing::Test {
 protected:
  void SetUp() override {
    SWTriInitTable();
    mSaved = SWTriRasteriserTable;
    SWTriRasteriserTable = Recorders(std::make_index_sequence<128>());
    calls().clear();
  }
  void TearDown() override { SWTriRasteriserTable = mSaved; }

  static std::vector<FillerCall>& calls() {
    static std::vector<FillerCall> recorded;
    return recorded;
  }

 private:
  template <std::size_t index>
  static void Record(const SWTriFixedVertex* vertices, void*, std::uint32_t, const SWTriTexture* texture,
                     const SWTriColor* color) {
    calls().push_back({index, {vertices[0], vertices[1], vertices[2]}, *texture, *color});
  }

  template <std::size_t... indices>
  static std::array<SWTriFiller*, 128> Recorders(std::index_sequence<indices...>) {
    return {&Record<indices>...};
  }

  std::array<SWTriFiller*, 128> mSaved{};
};

}  // namespace Lark::test
