// Records handed to image slots in arrays: the vertex of a textured triangle
// (three per triangle) and the span of a scan-line fill.
#pragma once

#include <cstdint>

namespace Lark {

struct TriVertex {
  float x = 0;  // screen position
  float y = 0;
  float z = 0;    // depth
  float rhw = 0;  // reciprocal w
  float u = 0;    // first texture, 0..1 across the image
  float v = 0;
  float u2 = 0;  // second texture
  float v2 = 0;
  // 0xAARRGGBB; 0 means the vertex has no colour of its own.
  std::uint32_t color = 0;
};

static_assert(sizeof(TriVertex) == 36);

struct Span {
  std::int32_t y = 0;
  std::int32_t x = 0;
  std::int32_t width = 0;
};

}  // namespace Lark
