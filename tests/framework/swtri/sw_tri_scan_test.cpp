// Which pixels a triangle covers: the top-left rule, empty triangles, and
// meshes whose shared edges are drawn once, also where clipping cuts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "framework/swtri/sw_tri_draw_strip.h"
#include "framework/swtri/sw_tri_fill.h"
#include "framework/swtri/sw_tri_test_support.h"

namespace Lark {
namespace {

using Pixel = std::pair<int, int>;  // column, row

// The pixels one triangle covers, each once; any other count fails.
std::set<Pixel> Covered(std::array<SWTriFixedVertex, 3> triangle) {
  const auto sorted = swtri::SortByY(triangle.data());
  auto scan = [](const SWTriFixedVertex& v) { return swtri::ScanVertex<0>{v.x, v.y, {}}; };
  std::set<Pixel> pixels;
  swtri::ScanTriangle(scan(sorted[0]), scan(sorted[1]), scan(sorted[2]),
                      [&](std::int64_t row, std::int64_t first, std::int64_t end, const auto&, const auto&) {
                        for (std::int64_t column = first; column < end; ++column) {
                          EXPECT_TRUE(pixels.insert({static_cast<int>(column), static_cast<int>(row)}).second);
                        }
                      });
  return pixels;
}

std::set<Pixel> Covered(double x0, double y0, double x1, double y1, double x2, double y2) {
  return Covered({test::FixedAt(x0, y0), test::FixedAt(x1, y1), test::FixedAt(x2, y2)});
}

TEST(SWTriScan, TopAndLeftEdgesAreInBottomAndRightOut) {
  EXPECT_EQ(Covered(0, 0, 4, 0, 0, 4),
            (std::set<Pixel>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}));
  EXPECT_EQ(Covered(4, 0, 4, 4, 0, 4), (std::set<Pixel>{{3, 1}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}));
  // The vertex order does not matter.
  EXPECT_EQ(Covered(0, 4, 4, 4, 4, 0), Covered(4, 0, 4, 4, 0, 4));
  EXPECT_EQ(Covered(0.5, 0.5, 3.5, 0.5, 0.5, 3.5), (std::set<Pixel>{{1, 1}, {2, 1}, {1, 2}}));
}

TEST(SWTriScan, TrianglesWithoutRowsOrWidthDrawNothing) {
  EXPECT_TRUE(Covered(0, 0.2, 9, 0.5, 3, 0.9).empty());  // between two rows
  EXPECT_TRUE(Covered(0, 0, 2, 2, 4, 4).empty());        // the middle vertex on the long edge
  EXPECT_TRUE(Covered(1, 1, 1, 1, 1, 1).empty());
}

// Spans of `triangle` that leave the columns its vertices span.
int SpansOutside(std::array<SWTriFixedVertex, 3> triangle) {
  const auto sorted = swtri::SortByY(triangle.data());
  auto scan = [](const SWTriFixedVertex& v) { return swtri::ScanVertex<0>{v.x, v.y, {}}; };
  const auto bounds = std::minmax({triangle[0].x, triangle[1].x, triangle[2].x});
  const auto low = bounds.first;
  const auto high = bounds.second;
  int outside = 0;
  swtri::ScanTriangle(scan(sorted[0]), scan(sorted[1]), scan(sorted[2]),
                      [&](std::int64_t, std::int64_t first, std::int64_t end, const auto&, const auto&) {
                        outside += first < swtri::CeilFixed(low) || end > swtri::CeilFixed(high);
                      });
  return outside;
}

TEST(SWTriScan, SpansStayWithinTheTrianglesColumns) {
  // The short edge's slope is rounded: over 2,700 rows this near-vertical
  // edge drifts left of its own vertices into column 226.
  SWTriFixedVertex a, b, c;
  a.x = 14812302;
  a.y = 55490750;
  b.x = 14812300;
  b.y = 233735423;
  c.x = 97639879;
  c.y = 246587737;
  EXPECT_EQ(SpansOutside({a, b, c}), 0);
  // Steep and thin triangles, whose slopes overflow 64-bit products on the way.
  std::mt19937 random(11);
  std::uniform_int_distribution<std::int32_t> position(0, 40 << 16);
  std::uniform_int_distribution<std::int32_t> nudge(-3, 3);
  for (int i = 0; i < 1000; ++i) {
    std::array<SWTriFixedVertex, 3> triangle{};
    triangle[0].x = position(random);
    triangle[0].y = position(random);
    triangle[1].x = position(random);
    triangle[1].y = triangle[0].y + nudge(random);
    triangle[2].x = triangle[1].x + nudge(random);
    triangle[2].y = position(random);
    ASSERT_EQ(SpansOutside(triangle), 0) << i;
  }
}

// A square of `cells` x `cells` cells of `size` pixels, each split along a
// random diagonal, its inner corners moved off the grid in 16.16 steps by up
// to a fifth of a cell, which keeps every cell convex.
std::vector<std::array<SWTriFixedVertex, 3>> Mesh(int cells, int size, std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::int32_t cell = size << 16;
  std::uniform_int_distribution<std::int32_t> jitter(-cell / 5, cell / 5);
  std::vector<SWTriFixedVertex> corners;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      SWTriFixedVertex corner;
      const bool inner = i > 0 && j > 0 && i < cells && j < cells;
      corner.x = i * cell + (inner ? jitter(random) : 0);
      corner.y = j * cell + (inner ? jitter(random) : 0);
      corners.push_back(corner);
    }
  }
  auto at = [&](int i, int j) { return corners[static_cast<std::size_t>(j * (cells + 1) + i)]; };
  std::vector<std::array<SWTriFixedVertex, 3>> triangles;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      if (random() % 2) {
        triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
        triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
      } else {
        triangles.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
        triangles.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
      }
    }
  }
  return triangles;
}

TEST(SWTriScan, AMeshCoversEveryPixelOnce) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::vector<int> count(64 * 64, 0);
    for (const auto& triangle : Mesh(16, 4, seed)) {
      for (const auto& [column, row] : Covered(triangle)) {
        ASSERT_TRUE(column >= 0 && column < 64 && row >= 0 && row < 64);
        ++count[static_cast<std::size_t>(row * 64 + column)];
      }
    }
    for (std::size_t i = 0; i < count.size(); ++i) ASSERT_EQ(count[i], 1) << seed << ": " << i % 64 << "," << i / 64;
  }
}

// A filler that counts how often each pixel is drawn.
void CountPixels(const SWTriFixedVertex* vertices, void* destBits, std::uint32_t pitch, const SWTriTexture*,
                 const SWTriColor*) {
  const auto sorted = swtri::SortByY(vertices);
  auto scan = [](const SWTriFixedVertex& v) { return swtri::ScanVertex<0>{v.x, v.y, {}}; };
  swtri::ScanTriangle(scan(sorted[0]), scan(sorted[1]), scan(sorted[2]),
                      [&](std::int64_t row, std::int64_t first, std::int64_t end, const auto&, const auto&) {
                        std::uint32_t* line = swtri::RowOf<std::uint32_t>(destBits, pitch, row);
                        for (std::int64_t column = first; column < end; ++column) ++line[column];
                      });
}

TEST(SWTriScan, ClippedMeshesStillMeetAndFillTheClipRectangle) {
  SWTriInitTable();
  const auto saved = SWTriRasteriserTable;
  SWTriRasteriserTable[SWTriMode::VertexColors] = &CountPixels;
  // The mesh covers 64 x 64 pixels at (offset, offset); the clip cuts
  // through it. Far from the origin the float crossings round off most.
  constexpr int size = 700;
  std::vector<std::uint32_t> count(size * size);
  for (const int offset : {0, 600}) {
    const Rect clip(offset + 5, offset + 9, 50, 61);
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
      std::fill(count.begin(), count.end(), 0u);
      for (const auto& triangle : Mesh(8, 8, seed)) {
        SWTriVertex strip[3];
        for (std::size_t k = 0; k < 3; ++k) {
          strip[k].x = static_cast<float>(offset + triangle[k].x / 65536.0);
          strip[k].y = static_cast<float>(offset + triangle[k].y / 65536.0);
        }
        SWTriDrawStrip(strip, 3, nullptr, &Color::White, 0, &clip, count.data(), size * 4, sw_tri_format_8888, false,
                       true);
      }
      for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
          const bool inside = column >= clip.mX && column < clip.mX + 50 && row >= clip.mY && row < offset + 64;
          ASSERT_EQ(count[static_cast<std::size_t>(row * size + column)], inside ? 1u : 0u)
              << seed << ": " << column << "," << row;
        }
      }
    }
  }
  SWTriRasteriserTable = saved;
}

TEST(SWTriScan, QuadsReachingFarBeyondTheClipFillItExactly) {
  SWTriInitTable();
  const auto saved = SWTriRasteriserTable;
  SWTriRasteriserTable[SWTriMode::VertexColors] = &CountPixels;
  // Long edges cut by the clip lines; the first and last columns and rows
  // fill as well as the rest.
  const Rect clip(0, 0, 64, 48);
  std::vector<std::uint32_t> count(64 * 48);
  for (int i = 1; i <= 40; ++i) {
    std::fill(count.begin(), count.end(), 0u);
    const float a = -0.37f * static_cast<float>(i);
    const float b = 64 + 0.71f * static_cast<float>(i);
    const SWTriVertex strip[4] = {{a - 300, a}, {b, a - 211}, {a, b + 97}, {b + 123, b}};
    SWTriDrawStrip(strip, 4, nullptr, &Color::White, 0, &clip, count.data(), 64 * 4, sw_tri_format_8888, false, true);
    ASSERT_EQ(count, std::vector<std::uint32_t>(64 * 48, 1)) << i;
  }
  SWTriRasteriserTable = saved;
}

}  // namespace
}  // namespace Lark
